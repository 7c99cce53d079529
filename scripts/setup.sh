# Sourced by ./run and ./check: makes sure the Debian packages a purpose needs are installed.
# As root it installs what is missing; otherwise it names the one command to run.
#
#   slangquiz_setup play    building and playing: ./run
#   slangquiz_setup test    that, and what the tests, the package check, fuzzing and the
#                           benchmarks add: ./check

# Building the program, the tool and the bundled bank, and playing.
slangquiz_play_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libegl-dev
  # The window-manager hints the form layer writes itself.
  libxcb1-dev
  # The program loads Liberation Sans by its file; DejaVu covers what Liberation lacks.
  fonts-liberation2 fonts-dejavu-core
  # Qt's own texts (context menus) in the desktop's language.
  qt6-translations-l10n
  # msgfmt, for the tool's message catalogue.
  gettext
)
# What testing adds.
slangquiz_test_packages=(
  googletest libgtest-dev libgmock-dev
  # The benchmarks (the start-up one talks to the X server itself).
  libbenchmark-dev libx11-dev python3
  # The fuzz build: clang with libFuzzer and the sanitizers' runtime.
  clang libclang-rt-14-dev
  # The end-to-end run: an X server, window managers, a user's hands and eyes.
  xvfb xauth dbus x11-utils xfwm4 openbox fluxbox jwm xdotool wmctrl imagemagick librsvg2-bin
  # The locale definitions (ru_RU, he_IL, ...) the tests compile with localedef.
  locales
  # The Windows stage: the cross compiler, windres, Wine and its fonts, zip.
  g++-mingw-w64-x86-64 mingw-w64-tools wine64 fonts-wine zip
  # The package check.
  desktop-file-utils appstream file dpkg-dev man-db lintian binutils
)

# slangquiz_setup PURPOSE
slangquiz_setup() {
  local purpose=$1 wanted=("${slangquiz_play_packages[@]}") missing=() p
  case $purpose in
    play) ;;
    test) wanted+=("${slangquiz_test_packages[@]}") ;;
    *) echo "slangquiz_setup: unknown purpose '$purpose' (play or test)" >&2; return 2 ;;
  esac
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  # Another apt-get or an unattended upgrade may hold the lock: wait for it, up to 10 minutes.
  local apt=(apt-get -o DPkg::Lock::Timeout=600 -q)
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq || return 1
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" ||
    return 1
}

# Configures (once) and builds one preset; extra arguments go to the configure step.
slangquiz_build() {
  local preset=$1; shift
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" "$@" >/dev/null || return 1
  fi
  cmake --build --preset "$preset" -j "$(slangquiz_jobs)" || return 1
}

# Parallel jobs for builds and test runs: SLANGQUIZ_JOBS, or every processor.
slangquiz_jobs() { echo "${SLANGQUIZ_JOBS:-$(nproc)}"; }
