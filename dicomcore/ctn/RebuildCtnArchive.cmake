# Run as: cmake -DCTN_ARCHIVE=... -DOUT=... -DWORK=... -DOBJCOPY=... -DAR=... -P RebuildCtnArchive.cmake
#
# The packaged CTN archive is compiled for executables: its objects reach libc's
# stderr and stdout PC-relatively, which a shared library cannot do. Its objects
# are copied out, those two references are renamed to pointers that dicomcore
# defines inside itself, and the objects are archived again. CTN's open and
# close are renamed to dicomcore's own as well, which keep the descriptors CTN
# holds of the copies it reads files from (src/CtnFileCopy.cpp).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${AR} x ${CTN_ARCHIVE} WORKING_DIRECTORY ${WORK}
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB objects ${WORK}/*.o)
foreach(object ${objects})
  execute_process(COMMAND ${OBJCOPY}
                    --redefine-sym stderr=dicomcore_ctn_stderr
                    --redefine-sym stdout=dicomcore_ctn_stdout
                    --redefine-sym open=dicomcore_ctn_open
                    --redefine-sym close=dicomcore_ctn_close
                    ${object}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE ${OUT})
execute_process(COMMAND ${AR} rcs ${OUT} ${objects} COMMAND_ERROR_IS_FATAL ANY)
