// SPDX-License-Identifier: MIT
// The monitor in the page: a 4:3 screen fitted to the page (and to the whole display in full
// screen) that shows the text screen or, in mode 13h, the picture on a canvas. The picture is
// kept crisp: scaled up by whole factors with nearest pixels, then smoothly to the screen's size.
// A frame is drawn at the browser's own refresh, the last one the host presented.
(function () {
  var width = 320, height = 200;
  var page = Module.quorvelPage = {};
  var screen, box, text, canvas, context, small, smallContext, image;
  var pictureShown = false, painting = false, ready = false;

  function setUp() {
    screen = document.getElementById("screen");
    box = document.getElementById("box");
    text = document.getElementById("console");
    canvas = document.getElementById("canvas");
    context = canvas.getContext("2d", { alpha: false });
    small = document.createElement("canvas");
    small.width = width;
    small.height = height;
    smallContext = small.getContext("2d", { alpha: false });
    image = smallContext.createImageData(width, height);
    new ResizeObserver(layout).observe(screen);
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    screen.addEventListener("mousedown", function () { screen.focus(); });
    var button = document.getElementById("fullscreen");
    // Tab is the program's; Shift+Tab from the screen reaches the full-screen button.
    screen.addEventListener("keydown", function (e) {
      if (e.key == "Tab" && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
        e.preventDefault();
        button.focus();
      }
    });
    button.addEventListener("click", function () {
      page.toggleFullscreen();
      screen.focus();
    });
    listenToTouch();
    // Alt+Enter is the page's key: full screen on and off, while the program runs and after.
    document.addEventListener("keydown", function (e) {
      if (e.altKey && !e.ctrlKey && !e.metaKey && e.key == "Enter") {
        e.preventDefault();
        page.toggleFullscreen();
      }
    });
    screen.focus();
    ready = true;
    layout();
  }

  // The largest 4:3 box the screen holds. The canvas holds the picture scaled up by whole
  // factors, with nearest pixels, to the box's size in device pixels or just under; the browser
  // scales that smoothly to the box as it composes the page.
  function layout() {
    if (!ready) return;
    var w = screen.clientWidth, h = screen.clientHeight;
    var bw = Math.max(1, Math.floor(Math.min(w, h * 4 / 3)));
    var bh = Math.max(1, Math.floor(Math.min(h, bw * 3 / 4)));
    box.style.width = bw + "px";
    box.style.height = bh + "px";
    var naturalWidth = text.offsetWidth || 1, naturalHeight = text.offsetHeight || 1;
    text.style.transform = "scale(" + bw / naturalWidth + "," + bh / naturalHeight + ")";
    var ratio = window.devicePixelRatio || 1;
    var cw = width * Math.max(1, Math.floor(bw * ratio / width));
    var ch = height * Math.max(1, Math.floor(bh * ratio / height));
    if (canvas.width != cw || canvas.height != ch) {
      canvas.width = cw;
      canvas.height = ch;
      scale();
    }
  }

  function scale() {
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, canvas.width, canvas.height);
  }

  function paintLoop() {
    if (!pictureShown) {
      painting = false;
      return;
    }
    Module._quorvel_web_paint();
    requestAnimationFrame(paintLoop);
  }

  // 320 x 200 pixels, four bytes each (red, green, blue, 255), at `address` in the heap.
  page.draw = function (address) {
    image.data.set(HEAPU8.subarray(address, address + width * height * 4));
    smallContext.putImageData(image, 0, 0);
    scale();
  };

  page.showPicture = function (shown) {
    pictureShown = shown;
    canvas.style.display = shown ? "block" : "none";
    text.style.visibility = shown ? "hidden" : "visible";
    if (shown && !painting) {
      painting = true;
      requestAnimationFrame(paintLoop);
    }
  };

  // The system pointer gives way to the mouse driver's cursor while that is shown.
  page.hidePointer = function (hidden) { canvas.style.cursor = hidden ? "none" : "default"; };

  // Touch, for a phone: while the program uses the mouse a finger on the picture is the mouse with
  // its left button held; otherwise a tap on the screen is the Enter key, so that the show can be
  // started and ended. A row of keys (Enter, Esc, the arrows) under the screen gives the keys a
  // phone has not, shown once the page is touched (or at once on a touch screen).
  var keyRow = [["Enter", 13, 0x1C], ["Esc", 27, 0x01], ["\u2190", 0, 0x4B], ["\u2191", 0, 0x48],
                ["\u2193", 0, 0x50], ["\u2192", 0, 0x4D]];

  function running() {
    return Module.calledRun && window.quorvel && window.quorvel.exitStatus === null;
  }

  function typeKey(ascii, scan) {
    if (running()) Module._quorvel_web_type(ascii, scan);
  }

  function showKeyRow() {
    var row = document.getElementById("touchkeys");
    if (row) row.hidden = false;
  }

  function listenToTouch() {
    var row = document.getElementById("touchkeys");
    if (row) {
      keyRow.forEach(function (k) {
        var button = document.createElement("button");
        button.type = "button";
        button.textContent = k[0];
        button.setAttribute("aria-label", k[0] == "Esc" || k[0] == "Enter" ? k[0] :
                            ["left", "up", "down", "right"][keyRow.indexOf(k) - 2]);
        button.addEventListener("click", function () { typeKey(k[1], k[2]); });
        row.appendChild(button);
      });
      if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) showKeyRow();
    }
    var start = null;  // where and when the finger went down
    function point(touch) {
      var r = canvas.getBoundingClientRect();
      return [(touch.clientX - r.left) / Math.max(1, r.width),
              (touch.clientY - r.top) / Math.max(1, r.height)];
    }
    function mouse() { return running() && pictureShown && Module._quorvel_web_mouse_used(); }
    screen.addEventListener("touchstart", function (e) {
      showKeyRow();
      e.preventDefault();  // no mouse events made up of it, no zoom
      screen.focus();
      var t = e.changedTouches[0];
      start = { x: t.clientX, y: t.clientY, time: performance.now() };
      if (mouse()) Module._quorvel_web_touch(0, point(t)[0], point(t)[1]);
    }, { passive: false });
    screen.addEventListener("touchmove", function (e) {
      e.preventDefault();
      var t = e.changedTouches[0];
      if (mouse()) Module._quorvel_web_touch(1, point(t)[0], point(t)[1]);
    }, { passive: false });
    screen.addEventListener("touchend", function (e) {
      e.preventDefault();
      var t = e.changedTouches[0];
      if (mouse()) {
        Module._quorvel_web_touch(2, point(t)[0], point(t)[1]);
      } else if (start && performance.now() - start.time < 500 &&
                 Math.abs(t.clientX - start.x) < 16 && Math.abs(t.clientY - start.y) < 16) {
        typeKey(13, 0x1C);  // a tap: Enter
      }
      start = null;
    }, { passive: false });
  }

  page.toggleFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screen.requestFullscreen) screen.requestFullscreen().catch(function () {});
  };

  page.stop = function () {
    pictureShown = false;
  };

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", setUp);
  else setUp();
})();
