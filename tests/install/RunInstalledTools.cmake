# Puts the example plug-ins built out of tree where the installed tools load plug-ins from, then
# runs the installed trel-inspect and trel-run with them on an installed sample image.
cmake_minimum_required(VERSION 3.25)

set(built ${WORK}/examples)
set(plugins ${built}/plugins)
file(COPY ${plugins}/example_operators.so ${plugins}/example_components.so
     DESTINATION ${PREFIX}/${PLUGINDIR})

function(run_tool what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} exited with ${status}:\n${output}\n${errors}")
  endif()
  set(tool_output "${output}" PARENT_SCOPE)
endfunction()

# Checks a condition written as the arguments of if(), showing the tool's output when it fails.
function(expect condition message)
  cmake_language(EVAL CODE "if(${condition})\nset(holds TRUE)\nelse()\nset(holds FALSE)\nendif()")
  if(NOT holds)
    message(FATAL_ERROR "${message}\n${tool_output}")
  endif()
endfunction()

run_tool("trel-inspect" ${PREFIX}/${BINDIR}/trel-inspect)
foreach(module IN ITEMS example_operators example_components)
  string(FIND "${tool_output}" "library: ${PREFIX}/${PLUGINDIR}/${module}.so\nidentifier: ${module}.so\n" at)
  expect("NOT at EQUAL -1" "trel-inspect did not load ${module} from the installed plug-ins")
endforeach()
string(FIND "${tool_output}" "\"Example Operators\" by Example.OperatorFactory (registered)" at)
expect("NOT at EQUAL -1" "trel-inspect did not find the operator library's factory registered")

set(out ${WORK}/run-out)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
run_tool("trel-run" ${PREFIX}/${BINDIR}/trel-run --json --out ${out}
  --component Example.ThresholdComponent
  --param "Implementation=Example Operators"
  --param "Input Image Tag=scan1"
  --param "Output Behavior=Create Sibling Image"
  --param "Output Image Tag=thresholded"
  --param "Threshold Value=128"
  ${PREFIX}/${DATADIR}/data/scan1.png)
set(json "${tool_output}")

string(JSON outcome GET "${json}" records 0 outcome)
string(JSON error_type TYPE "${json}" records 0 error)
expect("outcome EQUAL 1 AND error_type STREQUAL NULL" "the record did not succeed")
string(JSON output_tag GET "${json}" records 0 tree children 1 properties ImageTag)
string(JSON minimum GET "${json}" records 0 tree children 1 properties ImagePixelIntensityMinimum)
string(JSON maximum GET "${json}" records 0 tree children 1 properties ImagePixelIntensityMaximum)
expect("output_tag STREQUAL thresholded AND minimum EQUAL 0 AND maximum EQUAL 255"
       "the thresholded image is not beside its input with only 0 and 255 in it")
string(JSON master GET "${json}" globals properties
       "/korvane/imaging/Imaging_MasterFactory_ConfigPath")
expect("master STREQUAL \"${PREFIX}/${CONFIGDIR}/master.cfg\""
       "trel-run did not use the installed configuration")
string(JSON leaks LENGTH "${json}" leaks)
expect("leaks EQUAL 0" "objects were left alive after unloading")
foreach(file IN ITEMS 0-scan1.png 0-thresholded.png)
  expect("EXISTS ${out}/${file}" "trel-run did not write ${out}/${file}")
endforeach()

# A plug-in in the system plug-in folder is found without setting a variable, and replaces the
# bundled plug-in of its name.
set(system ${PREFIX}/${SYSTEMPLUGINDIR})
file(COPY ${plugins}/example_components.so DESTINATION ${system})
unset(ENV{TREL_PLUGIN_PATH})
run_tool("trel-inspect" ${PREFIX}/${BINDIR}/trel-inspect)
file(REMOVE ${system}/example_components.so)
string(FIND "${tool_output}" "library: ${system}/example_components.so\n" at)
expect("NOT at EQUAL -1" "trel-inspect did not load the plug-in of the system plug-in folder")
message(STATUS "the out-of-tree plug-ins ran in the installed trel-run")
