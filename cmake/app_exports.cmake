# What a reader's binary exports for a host that loads it (app/app_view.h),
# listed once in cmake/quarn_app_exports.list.
set(QUARN_APP_EXPORTS_LIST "${PROJECT_SOURCE_DIR}/cmake/quarn_app_exports.list")

# quarn_app_exports(TARGET): TARGET exports those names and no more.
function(quarn_app_exports target)
  quarn_link_file(${target} --dynamic-list "${QUARN_APP_EXPORTS_LIST}")
endfunction()
