# Writes the build's version header: the project's version, and where the build is not a
# release (the commit is not tagged v<version>, or the tree has local changes) the commit
# after a "+". Run at every build; the file is rewritten only when the text changes, so a
# new commit rebuilds the one file that includes it.
#   cmake -DSOURCE=dir -DVERSION=x.y.z -DOUT=file -P version.cmake
cmake_policy(VERSION 3.25)
set(text "${VERSION}")
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --short=8 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND commit)
    execute_process(COMMAND ${GIT} -C ${SOURCE} tag --points-at HEAD
                    OUTPUT_VARIABLE tags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" tags "${tags}")
    if(NOT "v${VERSION}" IN_LIST tags OR changes)
      set(text "${VERSION}+g${commit}")
      if(changes)
        string(APPEND text ".dirty")
      endif()
    endif()
  endif()
endif()
set(content "// Made by cmake/version.cmake at build time.\n#pragma once\n#define TR_VERSION \"${text}\"\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUT} "${content}")
endif()
# The bare version for the packaging scripts.
set(old "")
if(EXISTS ${OUT}.txt)
  file(READ ${OUT}.txt old)
endif()
if(NOT old STREQUAL "${text}\n")
  file(WRITE ${OUT}.txt "${text}\n")
endif()
