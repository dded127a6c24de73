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

# Analytics collector hosts (port 3012, path fixed in code) and the public-IP
# echo service (plain HTTP, answers with the caller's address as text).
set(KELTO_TRACK_PRIMARY_HOST "track.keltolumra.com" CACHE STRING "Analytics upload host for clients in China")
set(KELTO_TRACK_SECONDARY_HOST "track-global.keltolumra.com" CACHE STRING "Analytics upload host for all other clients")
set(KELTO_PUBLIC_IP_URL "http://ip.keltolumra.com/" CACHE STRING "Public-IP echo service address (plain HTTP)")

# Program constants: the support-page host of the legal pages, the maker's two
# site hosts and its social-media pages.
set(KELTO_SUPPORT_PAGE_HOST "support.keltolumra.com" CACHE STRING "Host of the privacy-policy and service-agreement pages")
set(KELTO_SITE_HOST_CN "www.keltolumra.cn" CACHE STRING "The maker's Chinese site host")
set(KELTO_SITE_HOST_GLOBAL "www.keltolumra.com" CACHE STRING "The maker's international site host")
set(KELTO_BILIBILI_URL "https://space.bilibili.com/keltolumra" CACHE STRING "The maker's Bilibili page")
set(KELTO_DISCORD_URL "https://discord.gg/keltolumra" CACHE STRING "The maker's Discord invitation")
set(KELTO_DOUYIN_URL "https://www.douyin.com/user/keltolumra" CACHE STRING "The maker's Douyin page")
set(KELTO_FACEBOOK_URL "https://www.facebook.com/keltolumra" CACHE STRING "The maker's Facebook page")
set(KELTO_INSTAGRAM_URL "https://www.instagram.com/keltolumra" CACHE STRING "The maker's Instagram page")
set(KELTO_TWITTER_URL "https://twitter.com/keltolumra" CACHE STRING "The maker's Twitter page")
set(KELTO_WEIBO_URL "https://weibo.com/keltolumra" CACHE STRING "The maker's Weibo page")
set(KELTO_XIAOHONGSHU_URL "https://www.xiaohongshu.com/user/profile/keltolumra" CACHE STRING "The maker's Xiaohongshu profile")
set(KELTO_YOUTUBE_URL "https://www.youtube.com/@keltolumra" CACHE STRING "The maker's YouTube channel")

# Connectivity probes, tried in this order (plain HTTP, scheme and host): a
# large web portal, a public DNS resolver that answers HTTP on port 80, a
# second address of the same DNS service, a search engine. Separated by ";".
set(KELTO_NETWORK_PROBE_URLS "http://www.qq.com;http://223.5.5.5;http://223.6.6.6;http://www.bing.com"
    CACHE STRING "Connectivity probe addresses, in the order tried")

# The home page: the Steam store's address (scheme and host) in front of the
# built-in recommended games' store paths, and the web-shop product page that
# the built-in Chinese news picture opens.
set(KELTO_STEAM_STORE_URL "https://store.steampowered.com" CACHE STRING "Steam store base address")
set(KELTO_NEWS_DEFAULT_LINK_CN "https://www.keltolumra.cn/shop/flight-yoke" CACHE STRING
    "Page opened by the built-in Chinese news picture")

# Settings appended below the first configure_file above would come out empty
# on a fresh configure: generate the header once more at the end of the
# top-level configure, when every setting of this file is defined.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL configure_file
    "${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in"
    "${KELTO_GENERATED_INCLUDE_DIR}/kelto/BuildSettings.h" @ONLY)

# Cloud image upload: the storage service's region-lookup host (which upload
# host serves a token's bucket) and the upload host used when the lookup
# gives none. Both are spoken to over HTTPS.
set(KELTO_QINIU_REGION_QUERY_HOST "uc.qiniuapi.com" CACHE STRING "Cloud storage region-lookup host")
set(KELTO_QINIU_UPLOAD_HOST "upload.qiniup.com" CACHE STRING "Cloud storage upload host when the region lookup gives none")
