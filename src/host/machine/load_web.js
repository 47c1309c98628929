// SPDX-License-Identifier: MIT
// The page's start, before the program can run: the module, fetched by the page, is started; a
// page opened from a file says on its screen that it must be served and how, and a module that
// cannot be loaded says why, on the screen too. Linked before Emscripten's runtime (3.1.6), whose
// instantiateWasm hook it takes.
(function () {
  var name = Module.thisProgram;

  // The status line under the screen; start_web.js says the program's state there too.
  function state(text) {
    var bar = document.getElementById("state");
    if (bar) bar.textContent = text;
  }
  Module.quorvelState = state;

  // The page's stage, which its hint and controls follow: loading, running or ended.
  function stage(name) {
    var page = document.getElementById("page");
    if (page) page.dataset.stage = name;
  }
  Module.quorvelStage = stage;

  function failed(text) {
    Module.quorvelConsole.note(text);
    state(text);
    Module.quorvelConsole.showCursor(false);
    stage("ended");
  }

  if (window.location.protocol == "file:") {
    failed("This page runs its program as WebAssembly, which a browser loads only from a web " +
           "server, not from a file. In this page's folder run\n\n    python3 -m http.server 8000" +
           "\n\nand open http://localhost:8000/" + window.location.pathname.split("/").pop());
    Module.instantiateWasm = function () { return {}; };  // nothing is loaded: the page stays
    return;
  }

  // The page fetched the module beside this script, counting its bytes (page.html.in).
  Module.instantiateWasm = function (imports, success) {
    Module.quorvelWasm.then(function (bytes) {
      state("starting " + name);
      return WebAssembly.instantiate(bytes, imports);
    }).then(function (result) {
      success(result.instance, result.module);
    }).catch(function (e) {
      failed(name + " cannot start: " + e.message);
    });
    return {};  // the exports come through success()
  };
})();
