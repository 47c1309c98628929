// SPDX-License-Identifier: MIT
// The monitor in the page: a 4:3 screen fitted to the page (and to the whole display in full
// screen) that shows the text screen or, in mode 13h, the picture on a canvas. The picture is the
// window's: sharp-scaled (whole blocks, only the columns and rows that straddle a pixel edge
// blended) or with the CRT look as the window has it, at the screen's size in device pixels and
// on whole device pixels, so that the browser does not scale it again. WebGL draws it with the
// window's shaders; without WebGL, or where WebGL is the CPU's own rasteriser (which costs more
// than the scaler), the host's CPU scaler makes it and it is put on a 2D canvas. ?render=webgl or
// ?render=cpu choose. A frame is drawn at the browser's own refresh, the last one the host
// presented.
(function () {
  var width = 320, height = 200;
  var page = Module.quorvelPage = {};
  var whole, screen, box, text, canvas, gl = null, context2d = null, image = null, viewportSet = false;
  var looks = [];  // the WebGL programs by look: 0 sharp, 1 CRT; made when first drawn
  var pictureShown = false, painting = false, ready = false, drawn = false;
  // How the picture is drawn, for the stats and a test: "webgl" or "cpu", and why.
  var quorvel = window.quorvel;
  quorvel.render = null;

  // OpenGL implementations that are the CPU's own rasterisers.
  var softwareRasterisers = /swiftshader|llvmpipe|softpipe|swrast/i;

  function setUp() {
    whole = document.getElementById("page");
    screen = document.getElementById("screen");
    box = document.getElementById("box");
    text = document.getElementById("console");
    canvas = document.getElementById("canvas");
    new ResizeObserver(layout).observe(screen);
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    screen.addEventListener("mousedown", function () { screen.focus(); });
    var button = document.getElementById("fullscreen");
    // Tab is the program's; Shift+Tab leaves the screen for the controls, while the program runs
    // and after. After the end Enter runs the program again, as a tap does.
    screen.addEventListener("keydown", function (e) {
      var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
      if (e.key == "Tab" && e.shiftKey && plain) {
        e.preventDefault();
        button.focus();
      } else if (e.key == "Enter" && !e.shiftKey && plain && !e.repeat && ended()) {
        e.preventDefault();
        Module.quorvelRunAgain();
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
    // The screen's focus ring is for the keyboard's focus: a key shows it, a pointer hides it.
    document.addEventListener("keydown", function () { whole.classList.add("keyboard"); },
                              { capture: true });
    ["pointerdown", "touchstart"].forEach(function (name) {
      document.addEventListener(name, function () { whole.classList.remove("keyboard"); },
                                { capture: true, passive: true });
    });
    // A device pixel ratio's change (zoom, another display) moves the device pixels.
    function watchRatio() {
      if (!window.matchMedia) return;
      var query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      query.addEventListener("change", function () { layout(); watchRatio(); }, { once: true });
    }
    watchRatio();
    screen.focus();
    ready = true;
    layout();
  }

  // The host's one 4:3 fit (picture/fit.h) of an area in whole units: [left, top, width, height].
  // The page needs it before the program is there (a page opened from a file has none); the page
  // tests hold it to the host's own, _quorvel_web_fit.
  page.fit = function (w, h) {
    var fw = Math.min(w, Math.floor(h * 4 / 3));
    var fh = Math.min(h, Math.floor(fw * 3 / 4));
    return [Math.floor((w - fw) / 2), Math.floor((h - fh) / 2), fw, fh];
  };

  // The largest 4:3 box the screen holds, counted in device pixels (the window's fit), placed
  // on whole device pixels; the canvas holds that many pixels, so the browser shows it 1:1.
  function layout() {
    if (!ready) return;
    var ratio = window.devicePixelRatio || 1;
    var sw = Math.round(screen.clientWidth * ratio), sh = Math.round(screen.clientHeight * ratio);
    var fitted = page.fit(sw, sh);
    var fw = Math.max(1, fitted[2]), fh = Math.max(1, fitted[3]);
    var origin = screen.getBoundingClientRect();
    var left = fitted[0], top = fitted[1];
    // The screen's own corner may lie between device pixels: the box's corner does not.
    left += Math.round(origin.left * ratio) - origin.left * ratio;
    top += Math.round(origin.top * ratio) - origin.top * ratio;
    box.style.left = left / ratio + "px";
    box.style.top = top / ratio + "px";
    box.style.width = fw / ratio + "px";
    box.style.height = fh / ratio + "px";
    var naturalWidth = text.offsetWidth || 1, naturalHeight = text.offsetHeight || 1;
    text.style.transform = "scale(" + fw / ratio / naturalWidth + "," + fh / ratio / naturalHeight + ")";
    if (canvas.width != fw || canvas.height != fh) {
      canvas.width = fw;
      canvas.height = fh;
      viewportSet = false;
      image = null;
      drawn = false;
      if (pictureShown) draw(true);
    }
  }

  var glOptions = { alpha: false, antialias: false, depth: false, stencil: false,
                    premultipliedAlpha: false, preserveDrawingBuffer: false };

  // What a WebGL context on a canvas of the page's would be: its renderer's name, or null.
  function webglRenderer(options) {
    var probe = document.createElement("canvas").getContext("webgl", options);
    if (!probe) return null;
    var info = probe.getExtension("WEBGL_debug_renderer_info");
    var name = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER));
    var lose = probe.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return name;
  }

  // WebGL, unless there is none, it is the CPU's own rasteriser or the address says cpu: then
  // the 2D canvas. The canvas keeps the one context it is given.
  function chooseRender() {
    if (quorvel.render) return;
    var asked = new URLSearchParams(window.location.search).get("render");
    var name = asked == "cpu" ? null : webglRenderer(glOptions);
    if (asked == "cpu") {
      quorvel.render = "cpu (asked for)";
    } else if (name === null) {
      quorvel.render = "cpu (no WebGL)";
    } else if (asked != "webgl" && softwareRasterisers.test(name)) {
      quorvel.render = "cpu (WebGL is " + name + ")";
    } else {
      gl = canvas.getContext("webgl", glOptions);
      if (gl && startGl()) {
        quorvel.render = "webgl (" + name + ")";
        canvas.addEventListener("webglcontextlost", function (e) { e.preventDefault(); });
        canvas.addEventListener("webglcontextrestored", function () {
          startGl();
          viewportSet = false;
          if (pictureShown) draw(true);
        });
        return;
      }
      // A canvas keeps the one context it was given: after a failed shader nothing draws on it.
      var failed = gl !== null;
      gl = null;
      quorvel.render = failed ? "none (the WebGL shader failed)" : "cpu (no WebGL)";
      if (failed) return;
    }
    context2d = canvas.getContext("2d", { alpha: false });
  }

  function compileProgram(fragmentShader) {
    function shader(kind, which) {
      var s = gl.createShader(kind);
      var source = UTF8ToString(Module._quorvel_web_shader(which));
      var prelude = kind == gl.FRAGMENT_SHADER
        ? "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
        : "";
      gl.shaderSource(s, prelude + source);
      gl.compileShader(s);
      return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
    }
    var vertex = shader(gl.VERTEX_SHADER, 0), fragment = shader(gl.FRAGMENT_SHADER, fragmentShader);
    if (!vertex || !fragment) return null;
    var program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.bindAttribLocation(program, 0, "corner");
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, "frame"), 0);
    gl.uniform1i(gl.getUniformLocation(program, "rows"), 1);
    return { program: program, place: gl.getUniformLocation(program, "place"),
             factor: gl.getUniformLocation(program, "inverse_factor"),
             picture: gl.getUniformLocation(program, "picture"), laidOut: null };
  }

  function makeTexture(unit, filter) {
    var texture = gl.createTexture();
    gl.activeTexture(unit);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  }

  // The sharp look's program first: it is the one every picture can fall back on.
  function startGl() {
    looks = [compileProgram(1)];
    if (!looks[0]) return false;
    makeTexture(gl.TEXTURE1, gl.NEAREST);  // the CRT's rows
    makeTexture(gl.TEXTURE0, gl.LINEAR);   // the frame; unit 0 stays the active one
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    var corners = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, corners);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.enableVertexAttribArray(0);
    return true;
  }

  // The program for the canvas's look, its uniforms (and the CRT's rows) for the canvas's size.
  function glLook() {
    var w = canvas.width, h = canvas.height, crt = Module._quorvel_web_crt(h) ? 1 : 0;
    if (looks[crt] === undefined) looks[crt] = compileProgram(2);
    if (!looks[crt]) crt = 0;  // a CRT shader that fails leaves the sharp picture
    var look = looks[crt];
    gl.useProgram(look.program);
    if (look.laidOut == w + "x" + h) return;
    look.laidOut = w + "x" + h;
    var at = Module._quorvel_web_crt_place(w, h) >> 2;
    var u = HEAPF32.slice(at, at + 9);
    gl.uniform4f(look.place, u[0], u[1], u[2], u[3]);
    gl.uniform2f(look.factor, u[4], u[5]);
    if (!crt) return;
    gl.uniform3f(look.picture, u[6], u[7], u[8]);
    var table = Module._quorvel_web_crt_table(h), rows = u[8];
    gl.activeTexture(gl.TEXTURE1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, rows, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  HEAPU8.subarray(table, table + 256 * rows * 4));
    gl.activeTexture(gl.TEXTURE0);
  }

  // The frame at `address` (320 x 200 of 0xFFRRGGBB, or 0xFFBBGGRR for the 2D canvas) drawn, or
  // the last one again (`again`).
  function draw(again, address) {
    if (gl) {
      if (!viewportSet) {
        viewportSet = true;
        gl.viewport(0, 0, canvas.width, canvas.height);
      }
      glLook();
      if (address)
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                         HEAPU8.subarray(address, address + width * height * 4));
      if (address || drawn) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    } else if (context2d && (address || drawn)) {
      // The scaled picture stays in the program's memory, seen through an ImageData, and only
      // the areas that changed are put on the canvas.
      var w = canvas.width, h = canvas.height;
      var scaled = Module._quorvel_web_scale(w, h, again);
      if (!image || image.data.buffer !== HEAPU8.buffer || image.quorvelAt !== scaled) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, scaled, w * h * 4), w, h);
        image.quorvelAt = scaled;
      }
      // Each area goes on its own, but for neighbours in one band of rows that lie closer than a
      // put's own cost in pixels: the puts then copy little more than what changed.
      var areas = Module._quorvel_web_areas() >> 2, n = HEAP32[areas];
      var bx0 = 0, bx1 = 0, by = -1, bh = 0, near = 32;
      for (var i = 0; i <= n; i++) {
        var a = areas + 1 + 4 * i;
        var x = HEAP32[a], y = HEAP32[a + 1], aw = HEAP32[a + 2], ah = HEAP32[a + 3];
        if (i < n && y == by && ah == bh && x <= bx1 + near) {
          bx1 = Math.max(bx1, x + aw);
          continue;
        }
        if (by >= 0) context2d.putImageData(image, 0, 0, bx0, by, bx1 - bx0, bh);
        if (i < n) bx0 = x, bx1 = x + aw, by = y, bh = ah;
      }
    }
    if (address) drawn = true;
  }

  // A program asleep until a time this frame has reached wakes first: it runs in the turn
  // between this callback and the next (paintLoop), and so the frame painted is its newest.
  function wakeProgram() {
    var due = Module.quorvelFrameWake;
    if (due && performance.now() >= due.at) due.wake();
  }

  function paintLoop() {
    if (!pictureShown) {
      painting = false;
      return;
    }
    Module._quorvel_web_refresh();
    var frame = Module._quorvel_web_paint(context2d !== null);
    if (frame) draw(false, frame);
    nextFrame();
  }

  function nextFrame() {
    requestAnimationFrame(wakeProgram);
    requestAnimationFrame(paintLoop);
  }

  page.showPicture = function (shown) {
    if (shown) chooseRender();
    pictureShown = shown;
    canvas.style.display = shown ? "block" : "none";
    text.style.visibility = shown ? "hidden" : "visible";
    if (shown && !painting) {
      painting = true;
      nextFrame();
    }
  };

  // The system pointer gives way to the mouse driver's cursor while that is shown.
  page.hidePointer = function (hidden) { canvas.style.cursor = hidden ? "none" : "default"; };

  // Touch, for a phone: while the program uses the mouse a finger on the picture is the mouse with
  // its left button held; otherwise a tap on the screen is the Enter key, so that the show can be
  // started, ended and run again. A row of keys (Enter, Esc, the arrows) under the screen gives the keys a
  // phone has not, shown once the page is touched (or at once on a touch screen).
  var keyRow = [["Enter", 13, 0x1C], ["Esc", 27, 0x01], ["\u2190", 0, 0x4B], ["\u2191", 0, 0x48],
                ["\u2193", 0, 0x50], ["\u2192", 0, 0x4D]];

  function running() {
    return Module.calledRun && window.quorvel && window.quorvel.exitStatus === null;
  }

  function ended() { return whole.dataset.stage == "ended"; }

  // A key of the page's own: to the program while it runs; after the end Enter runs it again.
  function typeKey(ascii, scan) {
    if (running()) Module._quorvel_web_type(ascii, scan);
    else if (ascii == 13 && ended()) Module.quorvelRunAgain();
  }

  function showKeyRow() {
    var row = document.getElementById("touchkeys");
    if (row) row.hidden = false;
    whole.classList.add("touch");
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

  // The whole page goes full screen, so that a touch screen keeps its key row and the end its
  // controls; without them the screen takes the whole display.
  page.toggleFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (whole.requestFullscreen) whole.requestFullscreen().catch(function () {});
  };

  // The program's end, whatever mode it was in: the text screen with its last words, as a PC's
  // monitor shows DOS's when a program ends (and the window closes natively).
  page.stop = function () {
    page.showPicture(false);
    page.hidePointer(false);
  };

  if (document.readyState == "loading") document.addEventListener("DOMContentLoaded", setUp);
  else setUp();
})();
