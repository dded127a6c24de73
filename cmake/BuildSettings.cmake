# Build settings: values chosen when the program is built, written into one
# generated header (kelto/BuildSettings.h). Override with -D on the cmake line.

set(KELTO_PROD_IOT_HOST "iot.keltolumra.com" CACHE STRING "Production IoT service host")
set(KELTO_PROD_API_HOST "api.keltolumra.com" CACHE STRING "Production app API host")
set(KELTO_TEST_API_HOST "127.0.0.1" CACHE STRING "Test app API server (maker's LAN)")
set(KELTO_LOCAL_IOT_HOST "127.0.0.1" CACHE STRING "Local test IoT server (maker's LAN)")
set(KELTO_LOCAL_API_HOST "127.0.0.1" CACHE STRING "Local test app API server (maker's LAN)")
set(KELTO_TRANSLATION_BASE_URL "https://i18n.keltolumra.com" CACHE STRING "Translation server base address (scheme and host)")
set(KELTO_IMAGE_CDN_BASE_URL "https://cdn.keltolumra.com/" CACHE STRING "Image CDN base address")
set(KELTO_USB_VENDOR_ID "0x3416" CACHE STRING "The maker's 16-bit USB vendor id")
set(KELTO_PLUGIN_PUBLIC_KEY "" CACHE STRING "Base64 Ed25519 public key that downloaded code must be signed with (empty: refuse all)")

set(KELTO_GENERATED_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in"
               "${KELTO_GENERATED_INCLUDE_DIR}/kelto/BuildSettings.h" @ONLY)
add_library(kelto_build_settings INTERFACE)
target_include_directories(kelto_build_settings INTERFACE "${KELTO_GENERATED_INCLUDE_DIR}")
