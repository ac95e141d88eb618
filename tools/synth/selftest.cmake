# Runs tr-synth over a scratch content folder and checks what it writes and says.
#   cmake -DSYNTH=path/to/tr-synth -DWORK=scratch/dir -P selftest.cmake
cmake_minimum_required(VERSION 3.25)

set(audio ${WORK}/content/audio)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${audio}/recipes)

# Runs tr-synth with the arguments after `expected_rc`; leaves its stderr in `synth_log`.
function(synth expected_rc)
  execute_process(COMMAND ${SYNTH} --content ${WORK}/content ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "tr-synth ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(synth_log "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_said fragment)
  string(FIND "${synth_log}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected tr-synth to say '${fragment}', it said:\n${synth_log}")
  endif()
endfunction()

set(tone [=[
// a test tone
{ "layers": [ { "wave": "sine", "note": "A4", "dur": 0.1 }, { "wave": "noise", "dur": 0.1, "gain": 0.1 } ] }
]=])
file(WRITE ${audio}/recipes/tone.json "${tone}")

# Writing, then writing again: the same bytes, and the check agrees.
synth(0)
if(NOT EXISTS ${audio}/tone.wav)
  message(FATAL_ERROR "tone.wav was not written")
endif()
file(SHA256 ${audio}/tone.wav first)
synth(0)
file(SHA256 ${audio}/tone.wav second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "rendering the same recipe twice gave different files")
endif()
synth(0 --check)

# A recording has no recipe: it is neither checked nor touched.
file(COPY_FILE ${audio}/tone.wav ${audio}/voice.wav)
file(APPEND ${audio}/voice.wav "not samples")
file(SHA256 ${audio}/voice.wav recorded)
synth(0 --check)
expect_said("voice has no recipe")
synth(0)
file(SHA256 ${audio}/voice.wav after)
if(NOT recorded STREQUAL after)
  message(FATAL_ERROR "a recording was overwritten")
endif()

# A recipe changed after its clip was written: the check fails, names it, and leaves the file.
string(REPLACE "A4" "B4" changed "${tone}")
file(WRITE ${audio}/recipes/tone.json "${changed}")
synth(1 --check)
expect_said("tone: the WAV differs from the recipe")
file(SHA256 ${audio}/tone.wav checked)
if(NOT checked STREQUAL first)
  message(FATAL_ERROR "--check modified tone.wav")
endif()

# A recipe whose clip was never written.
file(WRITE ${audio}/recipes/fresh.json "${tone}")
synth(1 --check fresh)
expect_said("fresh: its WAV is missing")

# Broken recipes are reported by file and key, write nothing, and do not stop the others.
file(WRITE ${audio}/recipes/typo.json [=[{ "layers": [ { "wave": "sine", "note": "A4", "lowpas": 300 } ] }]=])
file(WRITE ${audio}/recipes/badnote.json [=[{ "tempo": 100, "tracks": [ { "inst": { "wave": "saw" }, "notes": "C4 H4" } ] }]=])
file(WRITE ${audio}/recipes/syntax.json [=[{ "layers": [ { "wave": "sine", } ] ]=])
file(WRITE ${audio}/recipes/silent.json [=[{ "layers": [ { "wave": "sine", "note": 440, "gain": 0 } ] }]=])
file(WRITE ${audio}/recipes/runaway.json [=[{ "layers": [ { "wave": "sine", "note": 440, "dur": 29, "repeat": 3, "every": 10 } ] }]=])
file(REMOVE ${audio}/fresh.wav)
synth(1)
expect_said("typo: layers[0].lowpas: unknown key")
expect_said("badnote: tracks[0].notes note 1 'H4'")
expect_said("syntax: [json.exception.parse_error")
expect_said("silent: the clip renders as silence")
expect_said("runaway: the clip would be longer than 30 s")
expect_said("5 clip(s) failed")
foreach(name typo badnote syntax silent runaway)
  if(EXISTS ${audio}/${name}.wav)
    message(FATAL_ERROR "${name}.wav was written from a broken recipe")
  endif()
endforeach()
if(NOT EXISTS ${audio}/fresh.wav)
  message(FATAL_ERROR "a broken recipe stopped the others from being written")
endif()

# Asking for a clip that has no recipe.
synth(1 nosuchclip)
expect_said("nosuchclip: no recipe")
