// SPDX-License-Identifier: MIT
// The page's start, before the program can run: the module is fetched with its progress shown
// (bytes of the .wasm as they arrive: a slow link shows more than a black screen), a page opened
// from a file says on its screen that it must be served and how, and a module that cannot be
// loaded says why, on the screen too. Linked before Emscripten's runtime (3.1.6), whose
// instantiateWasm hook it takes.
(function () {
  var name = Module.thisProgram;

  // The status line under the screen; start_web.js says the program's state there too.
  function state(text) {
    var bar = document.getElementById("state");
    if (bar) bar.textContent = text;
  }
  Module.quorvelState = state;

  function failed(text) {
    Module.quorvelConsole.note(text);
    state(text);
    Module.quorvelConsole.showCursor(false);
  }

  if (window.location.protocol == "file:") {
    failed("This page runs its program as WebAssembly, which a browser loads only from a web " +
           "server, not from a file. In this page's folder run\n\n    python3 -m http.server 8000" +
           "\n\nand open http://localhost:8000/" + window.location.pathname.split("/").pop());
    Module.instantiateWasm = function () { return {}; };  // nothing is loaded: the page stays
    return;
  }

  Module.instantiateWasm = function (imports, success) {
    var file = name + ".wasm";
    fetch(file).then(function (response) {
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      var total = Number(response.headers.get("Content-Length")) || 0;
      var reader = response.body.getReader(), parts = [], got = 0;
      function kb(n) { return Math.round(n / 1024) + " KB"; }
      function read() {
        return reader.read().then(function (chunk) {
          if (chunk.done) return;
          parts.push(chunk.value);
          got += chunk.value.length;
          state("loading " + name + ": " + kb(got) + (total ? " of " + kb(total) : ""));
          return read();
        });
      }
      return read().then(function () {
        var bytes = new Uint8Array(got), at = 0;
        for (var p of parts) { bytes.set(p, at); at += p.length; }
        state("starting " + name);
        return WebAssembly.instantiate(bytes, imports);
      });
    }).then(function (result) {
      success(result.instance, result.module);
    }).catch(function (e) {
      failed(name + " cannot start: " + file + ": " + e.message);
    });
    return {};  // the exports come through success()
  };
})();
