// The floor: one of the game's pictures on a canvas the size of the page, letterboxed
// 9:16 as the game is. ?mode=still draws it once and then does nothing; ?mode=timer also
// wakes 10 times a second and does nothing (the least a page whose logic keeps 10 frames a
// second costs); ?mode=animate redraws the whole canvas from a bitmap made once, 10 times a
// second. A tap (any mode) draws the other picture in its handler, the least a tap can cost.
"use strict";
const mode = new URLSearchParams(location.search).get("mode") || "still";
const c = document.getElementById("c");
const dpr = window.devicePixelRatio || 1;
c.width = Math.round(c.clientWidth * dpr);
c.height = Math.round(c.clientHeight * dpr);
const ctx = c.getContext("2d", { alpha: false });
const scale = Math.min(c.width / 1080, c.height / 1920);
const w = Math.round(1080 * scale), h = Math.round(1920 * scale);
const x = Math.round((c.width - w) / 2), y = Math.round((c.height - h) / 2);

function bitmap(img) {
  const b = document.createElement("canvas");
  b.width = w;
  b.height = h;
  b.getContext("2d").drawImage(img, 0, 0, w, h);
  return b;
}
function load(src) {
  return new Promise((done, fail) => {
    const img = new Image();
    img.onload = () => done(bitmap(img));
    img.onerror = fail;
    img.src = src;
  });
}
let shown = 0;
function paint(pictures) {
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, c.width, c.height);
  ctx.drawImage(pictures[shown], x, y);
}
Promise.all([load("picture.svg"), load("picture2.svg")]).then((pictures) => {
  paint(pictures);
  window.floorShown = performance.now();
  c.addEventListener("pointerup", () => {
    shown = 1 - shown;
    paint(pictures);
  });
  if (mode === "timer") {
    const wake = () => setTimeout(wake, 100);
    wake();
  }
  if (mode !== "animate") return;
  const tick = () => requestAnimationFrame(() => {
    paint(pictures);
    setTimeout(tick, 100);
  });
  tick();
});
