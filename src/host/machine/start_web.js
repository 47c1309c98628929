// SPDX-License-Identifier: MIT
// The program's start and end in the page. Its settings come from the page's address: the names
// of the environment in lower case without INTRO_ (?clock=virtual&keys=enter@0%20x@300&stats=1),
// and dump=1 for INTRO_DUMP, whose bytes then land in window.quorvel.dump; record_input=1 for
// INTRO_RECORD_INPUT, whose text lands in window.quorvel.input and is offered for download at the
// end; replay=FILE for INTRO_REPLAY, a file of the page's own site (fetched before the program
// starts) or, where the site has none, one the page carries. The exit status goes
// to window.quorvel.exitStatus and into the status line; one other than 0 onto the text screen. Linked
// after Emscripten's runtime (3.1.6), whose ENV, FS, callMain, Asyncify and ExitStatus it uses.
(function () {
  var quorvel = window.quorvel;
  var name = Module.thisProgram;
  var fromAddress = ["clock", "keys", "mouse", "stats", "look", "rate"];
  var dumpFile = "/quorvel.dump";
  var inputFile = "/quorvel-input.txt";
  var replayFile = "/quorvel-replay.txt";
  // The outputs an address turns on with NAME=1, and the files they are written to.
  var outputFiles = {
    dump: { variable: "INTRO_DUMP", file: dumpFile },
    record_input: { variable: "INTRO_RECORD_INPUT", file: inputFile },
  };
  var abortStatus = 134;  // what a shell reports for a program that aborted (SIGABRT)

  var state = Module.quorvelState;

  // What the page says of an end, in a viewer's words; a status other than 0 with the program's
  // last message.
  function endWords(status) {
    if (status == 0) return "The show has ended.";
    var lines = quorvel.stderr.split("\n").filter(function (line) { return line.trim() != ""; });
    var said = lines.length ? ": " + lines[lines.length - 1] : "";
    return "The show stopped with exit status " + status + said;
  }

  function runAgain() { window.location.reload(); }  // the same page, the same address
  Module.quorvelRunAgain = runAgain;

  function ended(status) {
    if (quorvel.exitStatus !== null) return;
    readOutputs();
    quorvel.exitStatus = status;
    if (typeof JSEvents != "undefined") JSEvents.removeAllEventListeners();
    Module.quorvelPage.stop();
    Module.quorvelConsole.showCursor(false);
    if (status != 0) Module.quorvelConsole.note("exit status " + status);
    state(endWords(status));
    Module.quorvelStage("ended");
  }

  var again = document.getElementById("again");
  if (again) again.addEventListener("click", runAgain);

  function writeError(text) {
    for (var byte of new TextEncoder().encode(text)) Module.stderr(byte);
  }

  // A value as a message shows it, as the host's own messages do: printable characters as they
  // are, a backslash doubled, every other byte of its UTF-8 (control characters, C1, a lone
  // surrogate) as \xNN, so that no value can write a line of its own on the text screen.
  function printable(text) {
    var shown = "";
    for (var c of text) {
      var code = c.codePointAt(0);
      var plain = (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && (code < 0xd800 || code > 0xdfff));
      if (c == "\\") shown += "\\\\";
      else if (plain) shown += c;
      else
        for (var byte of new TextEncoder().encode(c))
          shown += "\\x" + byte.toString(16).toUpperCase().padStart(2, "0");
    }
    return shown;
  }

  // A value as a message quotes it, as the host does: of a long one (past 200 bytes of its UTF-8)
  // only its start, "..." and its size.
  var shownValueBytes = 200;
  function shownValue(text) {
    var bytes = new TextEncoder().encode(text);
    if (bytes.length <= shownValueBytes) return printable(text);
    var cut = shownValueBytes;
    while (cut > 0 && (bytes[cut] & 0xc0) == 0x80) cut--;  // whole characters
    return printable(new TextDecoder().decode(bytes.slice(0, cut))) + "... (" + bytes.length +
           " bytes)";
  }

  // The program's arguments from ?args=, split as a shell splits words: blanks between them, '...'
  // and "..." kept whole (a backslash escapes in "..." and outside quotes). null for a quote that
  // is not closed.
  function words(text) {
    var out = [], word = null, quote = null;
    for (var i = 0; i < text.length; i++) {
      var c = text[i];
      if (quote == "'") {
        if (c == "'") quote = null;
        else word += c;
      } else if (quote == '"') {
        if (c == '"') quote = null;
        else if (c == "\\" && i + 1 < text.length && '"\\$`'.includes(text[i + 1])) word += text[++i];
        else word += c;
      } else if (c == " " || c == "\t" || c == "\n") {
        if (word !== null) out.push(word);
        word = null;
      } else {
        if (word === null) word = "";
        if (c == "'" || c == '"') quote = c;
        else if (c == "\\" && i + 1 < text.length) word += text[++i];
        else word += c;
      }
    }
    if (quote) return null;
    if (word !== null) out.push(word);
    return out;
  }

  // The environment the settings stand for, or the message for a value the page cannot take.
  function settingsFromAddress() {
    var params = new URLSearchParams(window.location.search);
    var environment = {};
    for (var key of fromAddress)
      if (params.has(key)) environment["INTRO_" + key.toUpperCase()] = params.get(key);
    for (var output in outputFiles) {
      if (!params.has(output)) continue;
      var value = params.get(output);
      if (value != "1")
        return { error: output + '="' + shownValue(value) + '": ' + output + " accepts 1" };
      environment[outputFiles[output].variable] = outputFiles[output].file;
    }
    var replay = null;
    if (params.has("replay")) {
      var file = params.get("replay");
      var address = null;
      try {
        address = new URL(file, window.location.href);
      } catch (e) {
        // not an address: a file the page carries, if any
      }
      if (address && address.origin != window.location.origin)
        return { error: 'replay="' + shownValue(file) + '": replay takes a file of this page\'s own site' };
      replay = { file: file, address: address };
    }
    if (params.has("render") && ["webgl", "cpu"].indexOf(params.get("render")) < 0)
      return { error: 'render="' + shownValue(params.get("render")) + '": render accepts webgl or cpu' };
    var args = [];
    if (params.has("args")) {
      args = words(params.get("args"));
      if (args === null)
        return { error: 'args="' + shownValue(params.get("args")) + '": a quote is not closed' };
    }
    return { environment: environment, args: args, replay: replay };
  }

  // The recorded input as a file to save, named after the program.
  function offerInput(text) {
    var link = document.getElementById("input");
    if (!link) return;
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    link.download = name + "-input.txt";
  }

  // The host puts the dump and the recorded input under their names when the program ends (the
  // dump if it ever left mode 13h) and then lets the presenter go, which calls this.
  function readOutputs() {
    if (!quorvel.dump && ENV.INTRO_DUMP) {
      try {
        quorvel.dump = FS.readFile(dumpFile);
      } catch (e) {
        // never in mode 13h: no dump
      }
    }
    if (quorvel.input === null && ENV.INTRO_RECORD_INPUT) {
      try {
        quorvel.input = FS.readFile(inputFile, { encoding: "utf8" });
        offerInput(quorvel.input);
      } catch (e) {
        // the program ended before its outputs were written
      }
    }
  }
  Module.quorvelDumpWritten = readOutputs;

  Module.onExit = ended;
  // The runtime ends the program by throwing ExitStatus, also out of a callback that resumed it
  // after a wait (a timer, a frame, a promise): the end is ended()'s to say, not an error.
  window.addEventListener("error", function (e) {
    if (e.error instanceof ExitStatus) e.preventDefault();
  });
  window.addEventListener("unhandledrejection", function (e) {
    if (e.reason instanceof ExitStatus) e.preventDefault();
  });
  Module.onAbort = function (what) {
    Module.quorvelConsole.note(name + " has stopped: " + what);
    ended(abortStatus);
  };

  // main returns into the page only after its last wait; then the host ends it as DOS function
  // 4Ch would, with main's value. Until then the runtime is kept from ending by itself (when main
  // returns, or after its last callback, with no status of main's): a runtime that had ended
  // could not run the host's end (a build with the runtime's assertions stops there).
  var keptForMain = true;
  runtimeKeepaliveCounter++;
  function letGo() {
    if (!keptForMain) return;
    keptForMain = false;
    runtimeKeepaliveCounter--;
  }
  var runtimeExit = exit;
  exit = function (status, implicit) {
    if (implicit && keptForMain) return;  // main returned: endWith ends the program
    return runtimeExit(status, implicit);
  };
  // The program's own end (DOS function 4Ch, a bad setting) ends the runtime too.
  var runtimeProcExit = procExit;
  procExit = function (code) {
    letGo();
    runtimeProcExit(code);
  };

  function endWith(status) {
    if (quorvel.exitStatus !== null) return;
    letGo();
    try {
      Module._quorvel_web_end(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  }

  // The most a replay reads, as the host's INTRO_REPLAY: one byte past it is enough for the host
  // to refuse the file, so no more is fetched. A site that sends no byte for this long is given up.
  var largestReplay = 16 << 20;
  var replayWaitMs = 10000;
  var replayRefused = null;

  // The replay's bytes from this page's own site (a redirect elsewhere refused), read as they
  // come, up to largestReplay and one byte more; null where the site has no such file.
  function fetchReplay(address) {
    var control = new AbortController();
    var timer = null;
    var silent = false;
    function wait() {
      clearTimeout(timer);
      timer = setTimeout(function () { silent = true; control.abort(); }, replayWaitMs);
    }
    function fail(why) { clearTimeout(timer); control.abort(); throw new Error(why); }
    wait();
    return fetch(address, { signal: control.signal }).then(function (response) {
      if (new URL(response.url).origin != window.location.origin)
        fail("the site sent it on to " + new URL(response.url).origin +
             ": replay takes a file of this page's own site");
      if (response.status == 404) {
        clearTimeout(timer);
        return null;
      }
      if (!response.ok)
        fail(("the site answered " + response.status + " " + response.statusText).trim());
      var reader = response.body.getReader();
      var chunks = [], length = 0;
      function more() {
        return reader.read().then(function (part) {
          if (!part.done) {
            wait();
            chunks.push(part.value);
            length += part.value.length;
            if (length <= largestReplay) return more();
            reader.cancel();
          }
          clearTimeout(timer);
          var bytes = new Uint8Array(Math.min(length, largestReplay + 1)), at = 0;
          for (var chunk of chunks) {
            var piece = chunk.subarray(0, bytes.length - at);
            bytes.set(piece, at);
            at += piece.length;
          }
          return bytes;
        });
      }
      return more();
    }).catch(function (e) {
      clearTimeout(timer);
      if (silent) throw new Error("no byte came from the site in " + replayWaitMs / 1000 + " seconds");
      throw e instanceof TypeError ? new Error("cannot fetch it: " + e.message) : e;
    });
  }

  var settings = settingsFromAddress();
  if (settings.error) {
    Module.onRuntimeInitialized = function () {
      writeError(name + ": " + settings.error + "\n");
      ended(2);
    };
    return;
  }
  // The runtime writes the environment's strings a character a byte: a value goes as its UTF-8,
  // one character a byte, so that the program reads what a Linux environment would hold.
  function asBytes(text) {
    var bytes = "";
    for (var byte of new TextEncoder().encode(text)) bytes += String.fromCharCode(byte);
    return bytes;
  }
  for (var variable in settings.environment) ENV[variable] = asBytes(settings.environment[variable]);
  if (settings.environment.INTRO_RECORD_INPUT) {
    var link = document.getElementById("input");
    if (link) link.hidden = false;  // its room kept until the end, when it is the file's
  }

  // A replay from the site is fetched before the program starts; one the site has not is looked
  // for among the page's own files, by the host.
  if (settings.replay) {
    addRunDependency("quorvel-replay");
    var fromPage = function () {
      ENV.INTRO_REPLAY = asBytes(settings.replay.file);
      removeRunDependency("quorvel-replay");
    };
    var waiting = "fetching the replay " + settings.replay.file;
    var refused = function (why) {
      replayRefused = 'replay="' + shownValue(settings.replay.file) + '": ' + why;
      removeRunDependency("quorvel-replay");
    };
    if (!settings.replay.address) {
      fromPage();
    } else {
      // Said again whenever the runtime's own start is done, which says "starting" meanwhile.
      Module.monitorRunDependencies = function (left) {
        if (left > 0 && !ENV.INTRO_REPLAY && !replayRefused) state(waiting);
      };
      state(waiting);
      fetchReplay(settings.replay.address).then(function (bytes) {
        if (!bytes) return fromPage();  // the site has none: perhaps the page carries it
        FS.writeFile(replayFile, bytes);
        ENV.INTRO_REPLAY = replayFile;
        removeRunDependency("quorvel-replay");
      }, function (e) { refused(e.message); });
    }
  }

  Module.onRuntimeInitialized = function () {
    if (replayRefused) {
      writeError(name + ": " + replayRefused + "\n");
      ended(2);
      return;
    }
    state(name + " is running");
    Module.quorvelStage("running");
    var returned = callMain(settings.args);
    if (quorvel.exitStatus !== null) return;
    if (Asyncify.currData) Asyncify.whenDone().then(endWith);
    else endWith(returned);
  };
})();
