// The first of the page's scripts, run as soon as the head is read: the game's module is fetched and
// compiled in a worker. The worker's thread takes the module's bytes as they arrive and hands them to
// the compiler, while the page's main thread is busy with its own scripts and layout (on the main
// thread the bytes would wait for each of those). The compiled module comes back to the page, which
// shares it with the worker instead of copying it. `firelaneModule` is null where there is no
// worker; the page then compiles the module itself with `firelaneCompile`, as it also does if the
// worker fails.
'use strict';

// Compiles the module at `url` while its bytes stream in; a host that does not send `.wasm` as
// application/wasm gets it compiled from its bytes once they are all in. Runs in the worker too,
// from its source text, so it names nothing outside itself.
function firelaneCompile(url) {
  const bytes = () => fetch(url, { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) throw new Error('cannot load ' + url + ' (HTTP ' + response.status + ')');
    return response.arrayBuffer();
  });
  const streamed = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' }))
    : Promise.reject(new Error('no streaming compile'));
  return streamed.catch((e) => {
    console.warn('firelane: compiling the module from its bytes (' + e + ')');
    return bytes().then((b) => WebAssembly.compile(b));
  });
}

var firelaneModule = (function () {
  if (!window.Worker || !window.WebAssembly) return null;
  // The worker is made from its text (no request to wait for); it resolves nothing against its own
  // address, so the module's is made absolute here.
  const url = new URL('firelane.wasm', document.baseURI).href;
  const source = "'use strict';\n" + firelaneCompile.toString() + '\n' +
    'firelaneCompile(' + JSON.stringify(url) + ').then((module) => postMessage(module))' +
    '.catch((error) => postMessage(String(error)));\n'; // a module that cannot be sent is an error too
  let worker;
  try {
    worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  } catch (e) {
    return null;
  }
  return new Promise((resolve, reject) => {
    worker.onmessage = (event) => {
      worker.terminate();
      if (event.data instanceof WebAssembly.Module) resolve(event.data);
      else reject(new Error(String(event.data)));
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(new Error(event.message || 'the worker stopped'));
    };
  });
})();
