// Presenting the working frame: events, conversion to the screen format, and the frame observers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/tick_source.h"
#include "shell/frame_surface.h"
#include "shell/row_converters.h"
#include "shell/row_workers.h"

namespace veldrin {

class ShowControls;

// Told about every frame that reached the screen (benchmark timing, capture, run limits).
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    // workSeconds: wall time spent since the previous frame was shown, drawing and converting.
    virtual void framePresented(const FrameSurface& surface, double workSeconds) = 0;
};

class FramePresenter {
  public:
    FramePresenter(platform::Display& display, platform::TickSource& ticks);

    // Picks the row converter for the display's screen format; false when there is none.
    bool selectConverter();
    RowConverter converter() const { return converter_; }

    // Handles waiting events, then shows the frame: returns 1 when it was shown or skipped
    // (full screen without focus: a 1 ms sleep instead), 0 when the screen could not be locked.
    // A frame opened early (openFrame) is shown as its rows were converted.
    int presentFrame(const FrameSurface& surface);

    // Converting the next frame while it is drawn: each band of rows goes to the screen as soon as it is
    // final, on the worker that drew it, while the rows are still in that core's cache. openFrame locks
    // the screen for it; false when the screen cannot take the frame now (presentFrame then converts it
    // whole, or skips it). Once open, convertRows must be called for every row of the frame, each once,
    // before presentFrame; calls for different rows may come from different threads at once. Without an
    // open frame convertRows does nothing.
    bool openFrame();
    void convertRows(const FrameSurface& surface, std::int32_t first, std::int32_t end) const;
    bool quitRequested() const { return display_.quitRequested(); }

    void addObserver(FrameObserver* observer) { observers_.push_back(observer); }
    // The show keys' handler, told after every presented frame; none in runs without a viewer.
    void setControls(ShowControls* controls) { controls_ = controls; }
    // Threads that share the conversion of each frame's rows; none: this thread converts them all.
    void setRowWorkers(RowWorkers* workers) { workers_ = workers; }
    // Starts the work timer again, so that loading is not counted as a frame's work.
    void restartWorkTimer();

    platform::Display& display() { return display_; }
    platform::TickSource& ticks() { return ticks_; }

  private:
    platform::Display& display_;
    platform::TickSource& ticks_;
    RowConverter converter_ = nullptr;
    std::vector<FrameObserver*> observers_;
    ShowControls* controls_ = nullptr;
    RowWorkers* workers_ = nullptr;
    double lastShownSeconds_;
    // The screen locked by openFrame (or by presentFrame for a frame converted whole), until it is shown.
    platform::FrameLock openLock_;
    bool frameOpen_ = false;
};

}  // namespace veldrin
