# Runs at install time (from cmake/Packaging.cmake), so that what it writes follows the
# prefix given to `cmake --install --prefix` or CPack, and honours DESTDIR.
#
# In:  PW_BINDIR, PW_PROGRAM_SUBDIR, PW_MANDIR, PW_DOCDIR  (relative to the prefix, or absolute)
#      PW_LINKS        names in PW_PROGRAM_SUBDIR to link from PW_BINDIR
#      PW_MAN_SOURCES  manual pages (roff) with @PW_VERSION@, @PW_BIN_DIR@,
#                      @PW_PROGRAM_DIR@ and @PW_DOC_DIR@ to fill in
#      PW_VERSION, PW_GZIP

foreach(dir PW_BINDIR PW_PROGRAM_SUBDIR PW_MANDIR PW_DOCDIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}_FULL "${${dir}}")
  else()
    set(${dir}_FULL "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()

# The commands in <bindir> are relative symbolic links to the programs beside all.pzkt.
file(RELATIVE_PATH target "${PW_BINDIR_FULL}" "${PW_PROGRAM_SUBDIR_FULL}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${PW_BINDIR_FULL}")
foreach(name ${PW_LINKS})
  set(link "$ENV{DESTDIR}${PW_BINDIR_FULL}/${name}")
  message(STATUS "Installing: ${link} -> ${target}/${name}")
  file(REMOVE "${link}")
  file(CREATE_LINK "${target}/${name}" "${link}" SYMBOLIC)
endforeach()

# Manual pages name the installed folders.
set(PW_BIN_DIR "${PW_BINDIR_FULL}")
set(PW_PROGRAM_DIR "${PW_PROGRAM_SUBDIR_FULL}")
set(PW_DOC_DIR "${PW_DOCDIR_FULL}")
set(man1 "$ENV{DESTDIR}${PW_MANDIR_FULL}/man1")
file(MAKE_DIRECTORY "${man1}")
foreach(source ${PW_MAN_SOURCES})
  get_filename_component(name "${source}" NAME)
  message(STATUS "Installing: ${man1}/${name}.gz")
  configure_file("${source}" "${man1}/${name}" @ONLY)
  execute_process(COMMAND "${PW_GZIP}" -9nf "${man1}/${name}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${man1}/${name}")
  endif()
endforeach()
