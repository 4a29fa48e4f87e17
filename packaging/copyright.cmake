# Makes Debian's copyright file from assets/CREDITS, the one list of where things come
# from: CREDITS as it stands, then one paragraph for each licence that it names, taken from
# packaging/licenses/. A licence named without a text there stops the build.
#   cmake -DCREDITS=assets/CREDITS -DLICENSES=packaging/licenses -DOUT=copyright -P copyright.cmake
file(READ "${CREDITS}" credits)
string(REGEX MATCHALL "(^|\n)License: [^\n]+" fields "${credits}")
set(names)
foreach(field IN LISTS fields)
    string(REGEX REPLACE "^\n?License: " "" expression "${field}")
    # "A and B or C, with exception": the names are the words between the operators.
    string(REGEX REPLACE ",.*" "" expression "${expression}")
    string(REGEX REPLACE " (and|or) " ";" parts "${expression}")
    list(APPEND names ${parts})
endforeach()
list(REMOVE_DUPLICATES names)
if(NOT names)
    message(FATAL_ERROR "${CREDITS} names no licence")
endif()

string(REGEX REPLACE "\n+$" "\n" text "${credits}")
foreach(name IN LISTS names)
    if(NOT EXISTS "${LICENSES}/${name}")
        message(FATAL_ERROR "${CREDITS} names the licence ${name}, but ${LICENSES}/${name} is missing")
    endif()
    file(READ "${LICENSES}/${name}" licence)
    string(FIND "${licence}" "License: ${name}\n" at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "${LICENSES}/${name} does not start with \"License: ${name}\"")
    endif()
    string(REGEX REPLACE "\n+$" "\n" licence "${licence}")
    string(APPEND text "\n${licence}")
endforeach()
file(WRITE "${OUT}" "${text}")
