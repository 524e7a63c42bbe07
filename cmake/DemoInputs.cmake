# Helpers of the demo puzzles' builds: the files a manifest takes from the system, and a
# clear stop when some of them are not installed.
include_guard(GLOBAL)

# pw_manifest_files(<var> <manifest text> <base> [ABSOLUTE_ONLY])
# The "file" entries of the manifest's pictures, wallpapers and sounds. Relative names are
# taken in <base>, or left out with ABSOLUTE_ONLY (files the build draws itself).
function(pw_manifest_files var manifest base)
  cmake_parse_arguments(arg "ABSOLUTE_ONLY" "" "" ${ARGN})
  set(files)
  foreach(list pictures wallpapers sounds)
    string(JSON count ERROR_VARIABLE no_list LENGTH "${manifest}" ${list})
    if(no_list OR count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON file GET "${manifest}" ${list} ${i} file)
      if(IS_ABSOLUTE "${file}")
        list(APPEND files "${file}")
      elseif(NOT arg_ABSOLUTE_ONLY)
        list(APPEND files "${base}/${file}")
      endif()
    endforeach()
  endforeach()
  set(${var} "${files}" PARENT_SCOPE)
endfunction()

# pw_require_files(<what> <packages> <file>...)
# Stops configuring, naming the missing files and the packages they come from.
function(pw_require_files what packages)
  set(missing)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${file}")
      list(APPEND missing "${file}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " missing_text)
    message(FATAL_ERROR
      "${what} needs files that are not installed:\n  ${missing_text}\n"
      "They come from the Debian packages ${packages}. Run scripts/setup to install them, "
      "or configure with -DPW_BUILD_DEMO=OFF to build without the demos.")
  endif()
endfunction()
