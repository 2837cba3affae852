# Copies every file under SOURCE to the same place under TARGET unless it is already there.
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(file ${files})
    if(NOT EXISTS ${TARGET}/${file})
        get_filename_component(dir ${TARGET}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(COPY_FILE ${SOURCE}/${file} ${TARGET}/${file})
    endif()
endforeach()
