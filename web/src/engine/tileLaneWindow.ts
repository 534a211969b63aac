// Where each lane's browser window goes when several lanes run side by side: a grid when the
// cells are big enough for a form, else a cascade of 1,100 x 800 windows.

export interface WindowBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

const MIN_W = 1_100;
const MIN_H = 800;
const STEP = 48;

export function tileLaneWindow(
  lane: number,
  laneCount: number,
  screen: { width: number; height: number },
): WindowBox {
  const n = Math.max(1, laneCount);
  const i = Math.min(Math.max(0, lane), n - 1);
  const W = screen.width;
  const H = screen.height;
  const columns = Math.ceil(Math.sqrt(n));
  const rows = Math.ceil(n / columns);
  const w = Math.floor(W / columns);
  const h = Math.floor(H / rows);
  if (w >= MIN_W && h >= MIN_H)
    return { x: (i % columns) * w, y: Math.floor(i / columns) * h, width: w, height: h };
  const across = Math.max(1, Math.floor((W - MIN_W) / STEP) + 1);
  const down = Math.max(1, Math.floor((H - MIN_H) / STEP) + 1);
  return {
    x: (i % across) * STEP,
    y: (i % down) * STEP,
    width: Math.min(MIN_W, W),
    height: Math.min(MIN_H, H),
  };
}
