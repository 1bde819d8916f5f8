// libopenmpt module rendering.
#include "platform/module_player.h"

#include <algorithm>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

namespace veldrin::platform {
namespace {

// Passed to set_repeat_count, -1 makes the module repeat without end.
constexpr std::int32_t kLoopForever = -1;

}  // namespace

struct ModulePlayer::Song {
    std::unique_ptr<openmpt::module> module;
};

ModulePlayer::ModulePlayer() = default;
ModulePlayer::~ModulePlayer() = default;

// Handles count up from 1 under the mutex, so 0 stays free to mean failure; a null or empty
// buffer, or any exception libopenmpt throws while parsing, gives 0. Parsing happens before the
// lock is taken, so render is not held up by a load.
SongHandle ModulePlayer::load(const std::uint8_t* data, std::size_t length) {
    if (data == nullptr || length == 0) {
        return 0;
    }
    std::unique_ptr<openmpt::module> module;
    try {
        std::ostringstream log;  // libopenmpt's warnings stay out of the show's output
        module = std::make_unique<openmpt::module>(data, length, log);
        module->ctl_set_integer("dither", 0);
        module->set_repeat_count(kLoopForever);
    } catch (const std::exception&) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    const SongHandle handle = nextHandle_++;
    songs_[handle] = std::make_unique<Song>(Song{std::move(module)});
    return handle;
}

// An unknown handle leaves the current song playing.
void ModulePlayer::play(SongHandle song) {
    std::lock_guard lock(mutex_);
    if (songs_.count(song) != 0) {
        playing_ = song;
    }
}

void ModulePlayer::setOrder(SongHandle song, int order) {
    std::lock_guard lock(mutex_);
    if (auto found = songs_.find(song); found != songs_.end()) {
        found->second->module->set_position_order_row(order, 0);
    }
}

// Clears playing_ only when it is this song; the song stays loaded and can be played again. False
// only for an unknown handle.
bool ModulePlayer::stop(SongHandle song) {
    std::lock_guard lock(mutex_);
    if (songs_.count(song) == 0) {
        return false;
    }
    if (playing_ == song) {
        playing_ = 0;
    }
    return true;
}

// Clears playing_ first, so render then finds no entry for handle 0 and outputs silence.
bool ModulePlayer::release(SongHandle song) {
    std::lock_guard lock(mutex_);
    if (playing_ == song) {
        playing_ = 0;
    }
    return songs_.erase(song) != 0;
}

// With 512 frames asked for and 300 given by the module, samples 600 to 1023 are zeroed; with
// nothing playing, done stays 0 and all 1024 samples are zeroed.
void ModulePlayer::render(std::int16_t* interleavedStereo, std::size_t frames) {
    std::lock_guard lock(mutex_);
    std::size_t done = 0;
    if (auto found = songs_.find(playing_); found != songs_.end()) {
        // A looping module always fills the request; a finished one leaves the rest silent.
        done = found->second->module->read_interleaved_stereo(kMixRate, frames, interleavedStereo);
    }
    std::fill(interleavedStereo + 2 * done, interleavedStereo + 2 * frames, std::int16_t{0});
}

int ModulePlayer::orderCount(SongHandle song) {
    std::lock_guard lock(mutex_);
    auto found = songs_.find(song);
    return found == songs_.end() ? 0 : found->second->module->get_num_orders();
}

}  // namespace veldrin::platform
