# Installs the build into a fresh temporary prefix and plays the installed binary headless
# through the title screen to the level map, with nothing of the build tree in sight: the
# binary must find its assets under the prefix by itself.
# -DBUILD=build dir -DSCRIPT=file -DSOURCE=source dir
string(RANDOM LENGTH 8 tag)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
set(root "${tmp}/salon-install-${tag}")
set(prefix "${root}/prefix with space")
file(REMOVE_RECURSE ${root})

function(fail why)
  file(REMOVE_RECURSE ${root})
  message(FATAL_ERROR "${why}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("install failed (${rc})\n${err}\n${out}")
endif()

foreach(f bin/spotlight-salon share/spotlight-salon/Resources/Icon.png
          share/spotlight-salon/Resources/DroidSans-Bold.ttf
          share/applications/spotlight-salon.desktop share/man/man6/spotlight-salon.6
          share/icons/hicolor/256x256/apps/spotlight-salon.png
          share/icons/hicolor/48x48/apps/spotlight-salon.png)
  if(NOT EXISTS "${prefix}/${f}")
    fail("the install lacks ${f}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/spotlight-salon.desktop" desktop)
if(NOT desktop MATCHES "\nExec=${prefix}/bin/spotlight-salon\n")
  fail("the desktop entry does not start the installed binary:\n${desktop}")
endif()
if(NOT desktop MATCHES "\nIcon=spotlight-salon\n")
  fail("the desktop entry names no icon:\n${desktop}")
endif()

execute_process(COMMAND ${prefix}/bin/spotlight-salon --version
                OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^spotlight-salon [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  fail("--version printed '${version}' (status ${rc})")
endif()

# Run from another folder with the build's asset variable gone.
file(MAKE_DIRECTORY "${root}/writable" "${root}/cwd")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SALON_ASSET_DIR
                        ${prefix}/bin/spotlight-salon --headless --writable ${root}/writable
                        --script ${SCRIPT}
                WORKING_DIRECTORY "${root}/cwd"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("the installed game failed (${rc})\n${err}\n${out}")
endif()
foreach(want "scene MainScreen" "scene LevelScreen")
  string(FIND "${out}" "${want}" at)
  if(at EQUAL -1)
    fail("trace lacks '${want}'\n${out}")
  endif()
endforeach()
if(out MATCHES "missing picture|broken picture|particles|not found" OR err MATCHES "not found")
  fail("the installed game misses assets\n${err}\n${out}")
endif()
file(REMOVE_RECURSE ${root})
