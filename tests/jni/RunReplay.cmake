# A host session replayed headless: the desktop host (java -jar winter-host.jar, offscreen) plays
# the touches of INPUT with --input, answers its own questions (no intro, "quit" to the quit
# question) and keeps the session with --record and --trace; winter-runner (RUNNER) then replays
# the recorded script. Fails unless
#   - the recorded script holds the input's touches and Back keys, as written, and the host's
#     answers (the intro's end, the quit) that the input left to the host;
#   - the scene, audio, analytics and host-request lines of both traces are equal, times included;
#   - the session went somewhere: more than one screen ran.
include(${CMAKE_CURRENT_LIST_DIR}/JvmEnvironment.cmake)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message("${out}")
    message("${err}")
    list(GET ARGN 0 program)
    message(FATAL_ERROR "${program} exited with ${status}")
  endif()
endfunction()

run(${environment} ${JAVA} -Djava.awt.headless=true -jar ${JAR} --library ${LIBRARY} --assets ${ASSETS}
    --writable ${WORKDIR}/writable --headless --skip-intro --quit-answer yes --seconds 60
    --input ${INPUT} --record ${WORKDIR}/session.txt --trace ${WORKDIR}/host-trace.jsonl)
run(${RUNNER} --assets ${ASSETS} --out ${WORKDIR}/replay ${WORKDIR}/session.txt)

# The timed lines of a script, comments and blanks dropped.
function(timed_lines file out)
  file(STRINGS ${file} lines REGEX "^at ")
  set(kept "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    list(APPEND kept "${line}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()
timed_lines(${INPUT} input)
timed_lines(${WORKDIR}/session.txt recorded)
list(FILTER recorded EXCLUDE REGEX " host ")
if(NOT "${recorded}" STREQUAL "${input}")
  message(FATAL_ERROR "the recorded input differs from the played one:\n  ${recorded}\nnot\n  ${input}")
endif()
file(STRINGS ${WORKDIR}/session.txt answers REGEX "^at [0-9.]+ host ")
if(NOT answers MATCHES "^at 0 host movie-end;at [0-9.]+ host close-app$")
  message(FATAL_ERROR "the recorded host answers are not the intro's end and the quit: ${answers}")
endif()

set(game_events "\"type\":\"(scene|audio|analytics|host)\"")
file(STRINGS ${WORKDIR}/host-trace.jsonl host REGEX "${game_events}")
file(STRINGS ${WORKDIR}/replay/trace.jsonl replay REGEX "${game_events}")
list(LENGTH host host_count)
list(LENGTH replay replay_count)
foreach(i RANGE 0 ${host_count})
  if(i EQUAL host_count AND i EQUAL replay_count)
    break()
  endif()
  set(h "(none)")
  set(r "(none)")
  if(i LESS host_count)
    list(GET host ${i} h)
  endif()
  if(i LESS replay_count)
    list(GET replay ${i} r)
  endif()
  if(NOT h STREQUAL r)
    message(FATAL_ERROR "game event ${i} differs:\n  host:   ${h}\n  replay: ${r}")
  endif()
endforeach()
list(FILTER host INCLUDE REGEX "\"type\":\"scene\",\"layer\":\"")
list(LENGTH host screens)
if(screens LESS 3)
  message(FATAL_ERROR "the session ran only ${screens} screens")
endif()
message("the replay's ${replay_count} game events equal the host session's")
