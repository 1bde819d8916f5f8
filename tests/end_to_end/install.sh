# An install into a temporary prefix: programs, data file, desktop entry, icon and manual pages,
# and the installed show finding its data file in each place it looks.
source "$(dirname "$0")/common.sh"

prefix="$scratch/prefix"
expect_exit 0 cmake --install "$BUILD_DIR" --prefix "$prefix"
for file in bin/veldrin bin/veldrin-data share/veldrin/veldrin.dat share/applications/veldrin.desktop \
  share/icons/hicolor/128x128/apps/veldrin.png share/man/man6/veldrin.6 share/man/man1/veldrin-data.1; do
  [ -s "$prefix/$file" ] || fail "the install has no $file"
done
cmp -s "$prefix/share/veldrin/veldrin.dat" "$VELDRIN_DAT" || fail "the installed data file differs"
[ "$(head -c 8 "$prefix/share/icons/hicolor/128x128/apps/veldrin.png" | od -An -tx1 | tr -d ' \n')" = \
  "89504e470d0a1a0a" ] || fail "the icon is not a PNG file"
# Each option of --help has its entry in the manual page.
"$prefix/bin/veldrin" --help | grep -o -- '^  --[a-z-]*' | while read -r option; do
  grep -qF -- "\\fB$(printf '%s' "$option" | sed 's/-/\\-/g')\\fR" "$prefix/share/man/man6/veldrin.6" ||
    echo "$option" >>"$scratch/missing-options"
done
[ ! -s "$scratch/missing-options" ] || fail "options missing from veldrin.6: $(cat "$scratch/missing-options")"
expect_in 'render\-song' "$prefix/share/man/man1/veldrin-data.1"

# The installed show, run from an empty folder with empty XDG folders, finds the installed data file
# beside it. A damaged copy there shows which file it opened.
play="$scratch/play"
mkdir -p "$play" "$scratch/home" "$scratch/empty"
run_installed() {
  (cd "$play" && env HOME="$scratch/home" XDG_DATA_HOME="$scratch/empty" XDG_DATA_DIRS="$scratch/empty" "$@")
}
expect_exit 0 run_installed "$prefix/bin/veldrin" --headless --duration 1000

cp "$prefix/share/veldrin/veldrin.dat" "$scratch/good.dat"
head -c 1000 "$scratch/good.dat" >"$prefix/share/veldrin/veldrin.dat"
expect_exit 255 run_installed "$prefix/bin/veldrin" --headless --duration 1000
expect_in "not a data file" "$scratch/err"

# The user's data folder comes before the installed one, and a system data folder too.
mkdir -p "$scratch/user/veldrin" "$scratch/system/veldrin"
cp "$scratch/good.dat" "$scratch/user/veldrin/VELDRIN.DAT"
expect_exit 0 env HOME="$scratch/home" XDG_DATA_HOME="$scratch/user" XDG_DATA_DIRS="$scratch/empty" \
  sh -c "cd '$play' && '$prefix/bin/veldrin' --headless --duration 1000"
cp "$scratch/good.dat" "$scratch/system/veldrin/veldrin.dat"
expect_exit 0 env HOME="$scratch/home" XDG_DATA_HOME="$scratch/empty" XDG_DATA_DIRS="$scratch/empty:$scratch/system" \
  sh -c "cd '$play' && '$prefix/bin/veldrin' --headless --duration 1000"

# The working directory wins over all of them.
cp "$scratch/good.dat" "$play/Veldrin.Dat"
expect_exit 0 run_installed "$prefix/bin/veldrin" --headless --duration 1000
rm "$play/Veldrin.Dat"

finish
