# Run by cpack before it packs: links the font aliases into the folder that
# fontconfig reads, as Debian's font packages do. A link, not a copy, so that
# removing the package removes it.
set(pagra_conf_avail "${CPACK_PACKAGING_INSTALL_PREFIX}/share/fontconfig/conf.avail/60-pagra-fonts.conf")
if(NOT EXISTS "${CPACK_TEMPORARY_DIRECTORY}${pagra_conf_avail}")
  message(FATAL_ERROR "the font aliases are not in ${CPACK_TEMPORARY_DIRECTORY}${pagra_conf_avail}")
endif()
file(MAKE_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/etc/fonts/conf.d")
file(CREATE_LINK "${pagra_conf_avail}" "${CPACK_TEMPORARY_DIRECTORY}/etc/fonts/conf.d/60-pagra-fonts.conf" SYMBOLIC)
