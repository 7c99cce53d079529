# Sourced by ./check and ./run: makes sure the Debian packages the build and the tests need are
# installed. As root it installs what is missing; otherwise it names the one command to run.

slangquiz_packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev libegl-dev qt6-translations-l10n
  fonts-liberation2 fonts-dejavu-core
  xvfb xfwm4 xdotool x11-utils dbus xauth wmctrl
  imagemagick librsvg2-bin
  desktop-file-utils appstream file dpkg-dev
  man-db
)

slangquiz_setup() {
  local missing=() p
  for p in "${slangquiz_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || return 1
  apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# Configures (once) and builds one preset; extra arguments go to the configure step.
slangquiz_build() {
  local preset=$1; shift
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" "$@" >/dev/null || return 1
  fi
  cmake --build --preset "$preset" -j "$(nproc)" || return 1
}
