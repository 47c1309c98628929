// SPDX-License-Identifier: MIT
// The console in the page: the text screen of 80 x 25 characters that the program's standard
// output and standard error are written on, as a terminal shows them (the host sends code page
// 437 as UTF-8). window.quorvel tells a test or an embedding page what the program did.
(function () {
  var columns = 80, rows = 25;
  var quorvel = window.quorvel = {
    exitStatus: null,  // set when the program has ended
    console: "",       // all standard output so far, as text
    stderr: "",        // all standard error so far
    stats: null,       // with stats=1: the statistics line
    dump: null,        // with dump=1: the video window and the DAC, when mode 13h is left
    input: null,       // with record_input=1: the keys and the mouse as they came, at the end
  };

  var grid = [], row = 0, column = 0, pendingWrap = false, cursorShown = true, drawQueued = false;
  function blankRow() { return new Array(columns).fill(" "); }
  for (var i = 0; i < rows; i++) grid.push(blankRow());

  function lineFeed() {
    if (++row == rows) {
      grid.shift();
      grid.push(blankRow());
      row = rows - 1;
    }
  }

  // A terminal's rules: CR, LF (with a carriage return, as the terminal's output translation
  // does), BS, TAB to the next multiple of 8, and a wrap that waits for the next character.
  function put(ch) {
    switch (ch) {
      case "\n": lineFeed(); column = 0; pendingWrap = false; return;
      case "\r": column = 0; pendingWrap = false; return;
      case "\b": if (column > 0) column--; pendingWrap = false; return;
      case "\t": column = Math.min(columns - 1, (column + 8) & ~7); return;
      case "\x07": return;
    }
    if (pendingWrap) {
      lineFeed();
      column = 0;
      pendingWrap = false;
    }
    grid[row][column] = ch;
    if (column == columns - 1) pendingWrap = true;
    else column++;
  }

  function escape(text) {
    return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  }

  function draw() {
    drawQueued = false;
    var screen = document.getElementById("console");
    if (!screen) return;
    var html = "";
    for (var r = 0; r < rows; r++) {
      if (r == row && cursorShown) {
        var line = grid[r];
        html += escape(line.slice(0, column).join("")) + '<span class="cursor">' +
                (line[column] == " " ? "_" : escape(line[column])) + "</span>" +
                escape(line.slice(column + 1).join(""));
      } else {
        html += escape(grid[r].join(""));
      }
      if (r < rows - 1) html += "\n";
    }
    screen.innerHTML = html;
  }

  // The cursor's blink: a class turned on and off every half second while the cursor shows. (A
  // CSS animation would cost the browser a drawn frame at each of its refreshes.) As a desktop's
  // text fields do, the cursor stops blinking and stays on after ten seconds without a key or a
  // touch, so that a page left waiting costs next to nothing; a key or a touch starts it again.
  var blinker = null, blinks = 0, blinksBeforeRest = 20;
  function blink(on) {
    var screen = document.getElementById("console");
    if (!on) {
      if (blinker) clearInterval(blinker);
      blinker = null;
      if (screen) screen.classList.remove("blink-off");
      return;
    }
    blinks = 0;
    if (blinker || !screen) return;
    blinker = setInterval(function () {
      if (++blinks > blinksBeforeRest) blink(false);
      else screen.classList.toggle("blink-off");
    }, 500);
  }
  function wake() {
    if (cursorShown) blink(true);
  }
  ["keydown", "pointerdown", "touchstart"].forEach(function (name) {
    document.addEventListener(name, wake, { capture: true, passive: true });
  });

  function queueDraw() {
    if (drawQueued) return;
    drawQueued = true;
    requestAnimationFrame(draw);
  }

  function writeText(text) {
    for (var ch of text) put(ch);
    queueDraw();
  }

  // The host writes byte by byte; a character's UTF-8 bytes may come apart.
  function byteSink(onText) {
    var decoder = new TextDecoder("utf-8");
    var one = new Uint8Array(1);
    return function (byte) {
      if (byte === null) return;
      one[0] = byte;
      var text = decoder.decode(one, { stream: true });
      if (text) onText(text);
    };
  }

  var errorLine = "";
  Module.stdout = byteSink(function (text) {
    quorvel.console += text;
    writeText(text);
  });
  Module.stderr = byteSink(function (text) {
    quorvel.stderr += text;
    writeText(text);
    for (var ch of text) {
      if (ch != "\n") {
        errorLine += ch;
        continue;
      }
      if (/^[^:]*: frames presented /.test(errorLine)) quorvel.stats = errorLine;
      errorLine = "";
    }
  });

  draw();  // the empty screen, so that the page can measure it
  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", function () { blink(cursorShown); });
  else blink(cursorShown);

  Module.quorvelConsole = {
    // A line of the page's own, after what the program wrote: on a line of its own.
    note: function (text) {
      if (column != 0 || pendingWrap) put("\n");
      writeText(text + "\n");
    },
    showCursor: function (shown) {
      cursorShown = shown;
      blink(shown);
      queueDraw();
    },
  };
})();
