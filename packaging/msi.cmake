# Run by CPack's External generator in a Windows build, on the files it
# staged (those of the ZIP): makes back-ir-VERSION-win64.msi (-win32.msi), a
# per-machine Windows Installer package that installs them into
# Program Files\back-ir (Program Files (x86) for a 32-bit build on 64-bit
# Windows), from WiX source written here and built by wixl (msitools).
# Windows Installer records the install and removes every file and folder it
# made; nothing else is written. The UpgradeCode is the same for every
# release of one architecture, and each version has a ProductCode of its
# own, so that MajorUpgrade replaces an older release with a newer one. The
# codes are derived from the version and the file names (string(UUID)), the
# files get the release's time, and wixl runs on a clock stopped there,
# which Windows Installer records as the package's creation, so that two
# builds of one commit make the same bytes.
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(upgradeCode "${CPACK_BACK_IR_MSI_UPGRADE_CODE}")
set(version "${CPACK_PACKAGE_VERSION}")
foreach(tool IN ITEMS wixl msibuild faketime)
  find_program(${tool}Program ${tool})
  if(NOT ${tool}Program)
    message(FATAL_ERROR "back-ir: the MSI needs ${tool}, which is not installed (packages wixl, msitools and faketime)")
  endif()
endforeach()

if(CPACK_BACK_IR_MSI_ARCH STREQUAL "x64")
  set(folder ProgramFiles64Folder)
  set(win64 yes)
  set(template "x64;1033")
else()
  set(folder ProgramFilesFolder)
  set(win64 no)
  set(template "Intel;1033")
endif()
string(UUID productCode NAMESPACE ${upgradeCode} NAME "product ${version}" TYPE SHA1 UPPER)
string(UUID packageCode NAMESPACE ${upgradeCode} NAME "package ${version} ${CPACK_BACK_IR_MSI_CONTENTS}" TYPE SHA1 UPPER)

# One component a file, its GUID stable across releases: the file's name
# under this architecture's UpgradeCode.
file(GLOB files RELATIVE "${staged}" "${staged}/*")
list(SORT files)
set(components "")
set(references "")
foreach(name IN LISTS files)
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(UUID guid NAMESPACE ${upgradeCode} NAME "component ${name}" TYPE SHA1 UPPER)
  string(APPEND components
    "          <Component Id=\"C_${id}\" Guid=\"${guid}\" Win64=\"${win64}\">\n"
    "            <File Id=\"F_${id}\" Name=\"${name}\" Source=\"${name}\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
  string(APPEND references "      <ComponentRef Id=\"C_${id}\"/>\n")
endforeach()
string(REPLACE "&" "&amp;" maintainer "${CPACK_BACK_IR_MAINTAINER}")
string(REPLACE "<" "&lt;" maintainer "${maintainer}")
string(REPLACE ">" "&gt;" maintainer "${maintainer}")
string(REPLACE "\"" "&quot;" maintainer "${maintainer}")
set(source "${CPACK_TOPLEVEL_DIRECTORY}/back-ir.wxs")
file(WRITE "${source}" "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"${productCode}\" Name=\"back-ir\" Language=\"1033\" Version=\"${version}\"
           Manufacturer=\"${maintainer}\" UpgradeCode=\"${upgradeCode}\">
    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perMachine\"
             Description=\"${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\" Manufacturer=\"${maintainer}\"/>
    <MajorUpgrade DowngradeErrorMessage=\"A newer release of back-ir is installed already.\"/>
    <Media Id=\"1\" Cabinet=\"back_ir.cab\" EmbedCab=\"yes\"/>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"${folder}\">
        <Directory Id=\"INSTALLFOLDER\" Name=\"back-ir\">
${components}        </Directory>
      </Directory>
    </Directory>
    <Feature Id=\"Everything\" Level=\"1\">
${references}    </Feature>
  </Product>
</Wix>
")

# The release's time, the clock stopped there (SOURCE_DATE_EPOCH, which the
# project's CPack configuration sets, and TZ=UTC0); the staged files' times
# too, which the cabinet records for each file.
string(TIMESTAMP stopped "%Y-%m-%d %H:%M:%S" UTC)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(named "")
  foreach(name IN LISTS files)
    list(APPEND named "${staged}/${name}")
  endforeach()
  execute_process(COMMAND touch -d "@$ENV{SOURCE_DATE_EPOCH}" ${named} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "back-ir: cannot set the time of the files for the MSI")
  endif()
endif()
set(msi "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
set(clock ${faketimeProgram} -f "${stopped}")
execute_process(COMMAND ${clock} ${wixlProgram} -a ${CPACK_BACK_IR_MSI_ARCH} -o "${msi}" "${source}"
  WORKING_DIRECTORY "${staged}" RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "back-ir: wixl could not make ${msi}: ${errors}")
endif()
# wixl draws the package code at random: the derived one takes its place.
execute_process(COMMAND ${clock} ${msibuildProgram} "${msi}" -s "back-ir ${version}" "${CPACK_BACK_IR_MAINTAINER}" "${template}"
  "{${packageCode}}" RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "back-ir: msibuild could not set the package code of ${msi}: ${errors}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${msi}")
