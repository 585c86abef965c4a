# The source folders are layers. BRENK_SOURCE_DIRS lists them from the bottom
# up, and a folder's libraries and programs link only libraries of its own
# folder or of folders listed before it. brenk_check_layers() stops the
# configure when one links a folder listed after it, so that the list stays the
# picture of which folder may use which and no two folders use each other.

# The targets a folder and its subfolders make.
function(brenk_folder_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brenk_folder_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(brenk_check_layers)
  set(layer 0)
  set(checked)
  foreach(dir IN LISTS BRENK_SOURCE_DIRS)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      brenk_folder_targets(${CMAKE_SOURCE_DIR}/${dir} targets)
      foreach(target IN LISTS targets)
        set(layer_of_${target} ${layer})
        set(folder_of_${target} ${dir})
      endforeach()
      list(APPEND checked ${targets})
    endif()
    math(EXPR layer "${layer} + 1")
  endforeach()

  set(upward)
  foreach(target IN LISTS checked)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      # A static library's private links reach its users as $<LINK_ONLY:...>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT DEFINED layer_of_${link})
        continue()
      endif()
      if(${layer_of_${link}} GREATER ${layer_of_${target}})
        list(APPEND upward "  ${target} (${folder_of_${target}}) links ${link} (${folder_of_${link}})")
      endif()
    endforeach()
  endforeach()
  if(upward)
    list(REMOVE_DUPLICATES upward)
    list(JOIN upward "\n" lines)
    message(FATAL_ERROR "A folder links a folder above it (see BRENK_SOURCE_DIRS):\n${lines}")
  endif()
endfunction()
