# Installs the build into PREFIX and checks that every file a desktop needs is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(f bin/rivel bin/rivel-cli share/rivel/rivelhelp.html share/applications/rivel.desktop
          share/icons/hicolor/scalable/apps/rivel.svg share/icons/hicolor/48x48/apps/rivel.png
          share/icons/hicolor/256x256/apps/rivel.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/rivel.desktop RESULT_VARIABLE invalid
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(invalid OR NOT out STREQUAL "")
    message(FATAL_ERROR "rivel.desktop: ${out}")
  endif()
endif()
