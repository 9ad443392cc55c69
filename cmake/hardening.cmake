# Release builds take Debian's hardening flags from dpkg-buildflags, as a
# Debian package build would: the stack protector, fortified string and
# memory functions, read-only relocations bound at start (bindnow) and
# position-independent executables. Builds with a sanitizer keep their own.
find_program(TOVIK_DPKG_BUILDFLAGS dpkg-buildflags)
set(_hardening_default OFF)
if(TOVIK_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT TOVIK_SANITIZE AND NOT TOVIK_TSAN AND NOT TOVIK_FUZZ)
  set(_hardening_default ON)
endif()
option(TOVIK_HARDENING "Compile and link with the flags of dpkg-buildflags (hardening=+all)" ${_hardening_default})

if(TOVIK_HARDENING)
  if(NOT TOVIK_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TOVIK_HARDENING needs dpkg-buildflags (package dpkg-dev)")
  endif()
  function(_tovik_buildflag name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TOVIK_DPKG_BUILDFLAGS} --get ${name}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
  endfunction()
  _tovik_buildflag(CPPFLAGS _cppflags)
  _tovik_buildflag(CXXFLAGS _cxxflags)
  _tovik_buildflag(LDFLAGS _ldflags)
  # The build type decides on debug information (the packages ship none) and
  # its optimisation level comes after these and wins.
  string(REGEX REPLACE "(^| )-g( |$)" " " _cxxflags "${_cxxflags}")
  string(APPEND CMAKE_CXX_FLAGS " ${_cppflags} ${_cxxflags}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_ldflags}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_ldflags}")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
