# Sets `environment` to the command prefix a JVM needs to load a sanitized library: its runtimes
# preloaded (PRELOAD), the JVM's own use of SIGSEGV and of memory kept until exit allowed, and the
# JVM's own locking left out of ThreadSanitizer's reports.
set(environment "")
if(PRELOAD)
  set(environment ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD}
      ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0
      TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan-jvm.supp)
endif()
