// The first of the page's scripts, run as soon as the head is read: the game's module is fetched and
// compiled in a worker. The worker's thread takes the module's bytes as they arrive and hands them to
// the compiler, while the page's main thread is busy with its own scripts and layout (on the main
// thread the bytes would wait for each of those). The compiled module comes back to the page, which
// shares it with the worker instead of copying it. The worker then runs the save store's code on an
// instance of its own, so that the page's boot finds that code compiled, and closes. `firelaneModule`
// is null where there is no worker; the page then compiles the module itself with `firelaneCompile`,
// as it also does if the worker fails.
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

// In the worker, once the page has the module: an instance of its own (its own memory; system calls
// fail, other imports do nothing) runs the save store's code, which the page's boot runs next.
function firelaneWarmUp(module) {
  const imports = {};
  let memory = null;
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] = imports[from] || {};
    const answer = name.startsWith('__syscall') || name.startsWith('fd_') ? -1 : 0;
    imports[from][name] = name === 'emscripten_memcpy_big'
      ? (to, source, bytes) => { new Uint8Array(memory.buffer).copyWithin(to, source, source + bytes); }
      : () => answer;
  }
  try {
    const instance = new WebAssembly.Instance(module, imports);
    memory = instance.exports.memory;
    instance.exports.__wasm_call_ctors();
    instance.exports.firelane_warm_up();
  } catch (e) {
    // only a head start: the page's own instance does not depend on it
  }
}

// The worker, for the page to stop once its first frame is on the screen (it has closed itself by
// then, unless its head start went wrong).
var firelaneCompileWorker = null;

var firelaneModule = (function () {
  if (!window.Worker || !window.WebAssembly) return null;
  // The worker is made from its text (no request to wait for); it resolves nothing against its own
  // address, so the module's is made absolute here.
  const url = new URL('firelane.wasm', document.baseURI).href;
  // A module that cannot be sent back is a failure as well.
  const source = "'use strict';\n" + firelaneCompile.toString() + '\n' + firelaneWarmUp.toString() + '\n' +
    'firelaneCompile(' + JSON.stringify(url) + ')\n' +
    '  .then((module) => { postMessage(module); firelaneWarmUp(module); })\n' +
    '  .catch((error) => postMessage(String(error)))\n' +
    '  .finally(() => close());\n';
  let worker;
  try {
    worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  } catch (e) {
    return null;
  }
  firelaneCompileWorker = worker;
  return new Promise((resolve, reject) => {
    worker.onmessage = (event) => {
      if (event.data instanceof WebAssembly.Module) resolve(event.data);
      else reject(new Error(String(event.data)));
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(new Error(event.message || 'the worker stopped'));
    };
  });
})();
