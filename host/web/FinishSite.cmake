# Finishes site/ after every build: sw.js names the site's files and a version made of their
# contents (a changed file is a new version to every player's service worker), and each file
# gets a precompressed twin beside it (.gz, and .br when BROTLI names the tool) for servers that
# send those. Run as cmake -DSITE=dir -DTEMPLATE=sw.js.in [-DBROTLI=path] -P FinishSite.cmake.
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(FILTER names EXCLUDE REGEX "\\.(gz|br)$")
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(hashes "")
set(quoted "")
foreach(name ${names})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 PELAGOR_SITE_VERSION)
list(JOIN quoted ", " PELAGOR_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

# Only what changed since its twin was made.
foreach(name ${names} sw.js)
  set(file ${SITE}/${name})
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    file(ARCHIVE_CREATE OUTPUT ${file}.gz PATHS ${file} FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  endif()
  if(BROTLI AND (NOT EXISTS ${file}.br OR ${file} IS_NEWER_THAN ${file}.br))
    execute_process(COMMAND ${BROTLI} --quality=11 --force --output=${file}.br ${file} RESULT_VARIABLE failed)
    if(failed)
      message(WARNING "pelagor-web: ${name}.br could not be made; servers send ${name} as it is")
    endif()
  endif()
endforeach()
