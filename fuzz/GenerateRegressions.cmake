# A property list whose closing tags hide in a comment ahead of deep nesting once got past the nesting
# check; at about 4 MB it is generated here rather than kept in the repository.

function(quillet_write_deep_nesting_behind_comment path)
  if(EXISTS "${path}")
    return()
  endif()
  set(levels 175000)
  string(REPEAT "</array>" ${levels} hiddenClosings)
  string(REPEAT "<array>" ${levels} openings)
  string(REPEAT "</array>" ${levels} closings)
  file(WRITE "${path}"
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><!--${hiddenClosings}-->"
       "${openings}${closings}</plist>\n")
endfunction()

foreach(target ActionListFuzzer SettingsFileFuzzer)
  quillet_write_deep_nesting_behind_comment("${generatedRegressions}/${target}/deep-nesting-behind-comment.plist")
endforeach()
