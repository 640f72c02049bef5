# Writes the browser site's service worker, sw.js, beside the site's files:
# the build's version (from the bytes of every file) and each file's SHA-256,
# which the worker checks before it keeps a file (web/sw.js.in). Run as a
# script once the site is laid out, and whenever a file of it changes:
#   cmake -DSITE=<site folder> -DTEMPLATE=<web/sw.js.in> -P cmake/WebSite.cmake
# The compressed copies (*.gz, *.br) and sw.js itself are no files of the
# site: a browser asks for the plain names.

if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "WebSite.cmake needs -DSITE=<folder> and -DTEMPLATE=<sw.js.in>")
endif()

file(GLOB_RECURSE site_files RELATIVE ${SITE} ${SITE}/*)
list(FILTER site_files EXCLUDE REGEX "(^sw\\.js|\\.gz|\\.br)$")
list(SORT site_files)

set(entries "")
set(all_hashes "")
foreach(path IN LISTS site_files)
  file(SHA256 ${SITE}/${path} hash)
  string(APPEND entries "  ['${path}', '${hash}'],\n")
  string(APPEND all_hashes "${path} ${hash}\n")
endforeach()
string(SHA256 version "${all_hashes}")
string(SUBSTRING ${version} 0 16 QUOREL_SITE_VERSION)
set(QUOREL_SITE_FILES "[\n${entries}]")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
