# Optimised builds (Release, RelWithDebInfo, MinSizeRel; what ./run and the package use) carry
# the hardening that Debian 12's dpkg-buildflags gives a package built with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all: stack protector, _FORTIFY_SOURCE=2 (which needs the
# optimiser, so not in Debug), format-string checks, full RELRO (-z relro -z now) and PIE.
# packaging/check-hardening.sh checks them on the packaged programs.
option(SLANGQUIZ_HARDENING "Build optimised configurations with Debian's hardening flags" ON)

if(SLANGQUIZ_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options(
    "$<${optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
  add_compile_definitions("$<${optimised}:_FORTIFY_SOURCE=2>")
  add_link_options("$<${optimised}:LINKER:-z,relro;LINKER:-z,now>")
endif()
