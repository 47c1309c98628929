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
