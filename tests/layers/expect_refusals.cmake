# Runs the layer check on the small tree beside this file and expects it to
# fail naming each include against the order, in each spelling, and nothing
# that the order allows.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with includes against the order")
endif()
set(refused
  "src/store/record.hpp: includes \"site/reader.hpp\", but src/store may not see src/site"
  "src/store/list.cpp: includes <site/reader.hpp>, but src/store may not see src/site"
  "src/store/index.cpp: includes \"../site/reader.hpp\", but src/store may not see src/site"
  "src/gps/fix.hpp: includes the Qt header <QString> outside src/ui"
  "src/ui/gps/monitor.hpp: includes \"ui/shell/program.hpp\", but src/ui/gps may not see src/ui/shell")
foreach(line IN LISTS refused)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not refuse: ${line}\n${out}")
  endif()
endforeach()
set(allowed "../gps/fix.hpp" "sys/stat.h" "QWidget" "src/ui/shell/program.hpp:" "monitor.hpp: includes \"site/reader.hpp\"")
foreach(line IN LISTS allowed)
  string(FIND "${out}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the layer check refused an allowed include (${line}):\n${out}")
  endif()
endforeach()
