// The bare SDL page of the start-up benchmark, loaded as the game's page is: the canvas, and the
// page's clock at its first presented frame.
'use strict';
var BareSdl = { firstFrameMs: null };
var Module = { canvas: document.getElementById('canvas') };
