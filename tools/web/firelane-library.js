// Runtime helpers that SDL's Web Audio back end calls from its inline JavaScript, which the linker
// cannot see: autoResumeAudioContext resumes the audio context at the first touch or key (browsers
// keep sound off until one), dynCall runs SDL's audio callback.
mergeInto(LibraryManager.library, {
  firelane_web_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  firelane_web_runtime: function () {},
});
