# Writes SITE/sw.js from sw.js.in, its cache named after the contents of the built files.
set(hashes "")
foreach(file taxi.js taxi.wasm taxi.data index.html page.js manifest.webmanifest)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 TAXI_SITE_VERSION)
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
