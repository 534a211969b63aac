// Draws the two brand images (the product mark and the lockup) into src/assets with the
// system's Chromium and the bundled Inter face. Run again after a change of the artwork:
//   node scripts/drawBrandImages.mjs
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const web = fileURLToPath(new URL("../", import.meta.url));
const fontData = (weight) =>
  `data:font/woff2;base64,${readFileSync(
    `${web}node_modules/@fontsource/inter/files/inter-latin-${weight}-normal.woff2`,
  ).toString("base64")}`;
const interBold = fontData(700);
const interMedium = fontData(500);

const mark = (size) => `
<svg width="${size}" height="${size}" viewBox="0 0 96 96" xmlns="http://www.w3.org/2000/svg">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#0ed0b9"/><stop offset="1" stop-color="#07b693"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="92" height="92" rx="22" fill="url(#g)"/>
  <path d="M33 64 V22 H52 C63 22 69 29 69 37 C69 46 63 52 52 52 H44" fill="none" stroke="#ffffff"
        stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M22 79 C30 73 38 73 46 79 S62 85 74 77" fill="none" stroke="#00132e" stroke-opacity=".55"
        stroke-width="5" stroke-linecap="round"/>
</svg>`;

const page = (body) => `<!doctype html><html><head><style>
  @font-face { font-family: Inter; font-weight: 700; src: url(${interBold}) format("woff2"); }
  @font-face { font-family: Inter; font-weight: 500; src: url(${interMedium}) format("woff2"); }
  html, body { margin: 0; background: transparent; }
  #art { display: inline-flex; align-items: center; gap: 22px; padding: 0; font-family: Inter; }
  .word { font-size: 64px; font-weight: 700; letter-spacing: -0.02em; color: #00132e; line-height: 1; }
  .word span { color: #09b19d; }
  .maker { font-size: 21px; font-weight: 500; color: #5c6575; margin-top: 8px; letter-spacing: 0.01em; }
</style></head><body><div id="art">${body}</div></body></html>`;

const images = [
  { file: "brand-mark.png", html: page(mark(96)) },
  {
    file: "brand-lockup.png",
    html: page(`${mark(112)}<div><div class="word">Pel<span>brook</span></div><div class="maker">by Pelbrook Labs</div></div>`),
  },
];

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu",],
});
try {
  const tab = await browser.newPage({ deviceScaleFactor: 2 });
  for (const { file, html } of images) {
    await tab.setContent(html);
    await tab.evaluate(() => document.fonts.ready);
    await tab.locator("#art").screenshot({ path: `${web}src/assets/${file}`, omitBackground: true });
    console.log(`drew src/assets/${file}`);
  }
} finally {
  await browser.close();
}
