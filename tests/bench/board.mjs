// The board with 5,000 matches in the real program, beside the backend reads alone made from the
// same web view in the same run, pair by pair in alternating order: sign-in to the first cards, a
// filter change to the updated board, and the frame times while the wheel scrolls the whole board.
//   node tests/bench/board.mjs [runs]   (under xvfb-run; the program built for release)
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from '../desktop/webdriver.mjs';
import { programPath } from '../desktop/paths.mjs';

const runs = Number(process.argv[2] ?? 3);
const MATCHES = 5000;
process.env.TESTKIT_BENCH_BOARD = String(MATCHES);

const services = await startLocalServices();
const account = services.info.accounts.find((a) => a.email === 'board.bench@pelbrook.test');
const { url: backendUrl, anonKey } = services.info.backend;
const home = mkdtempSync(join(tmpdir(), 'pelbrook-bench-board-'));
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
const session = await DesktopSession.start({ binary: programPath, env });

const POSTING = 'id,title,company,company_logo_url,location,remote_type,salary_min,salary_max,application_url,source_url,source_url_canonical,ats_type';
const SELECT = `job_id,score,score_band,rank_tier,role_rank,surfaced_at,jobs:job_id!inner(${POSTING},posted_at,freshness_tier,sponsors_h1b,h1b_tier,requires_us_person,h1b_signals)`;

// The reads a board load waits for, made with fetch from the page: sign-in, the profile, the
// passed list, the ranked rows, the band counts and the applied runs.
const readsAlone = `
  const [base, key, email, password, remote, done] = arguments;
  (async () => {
  const started = performance.now();
  const json = async (r) => { const text = await r.text(); try { return JSON.parse(text); } catch { throw new Error(r.url + " answered " + r.status + ": " + text.slice(0, 200)); } };
  const token = await fetch(base + "/auth/v1/token?grant_type=password", { method: "POST",
    headers: { apikey: key, "content-type": "application/json" }, body: JSON.stringify({ email, password }) }).then(json);
  const user = token.user.id;
  const headers = { apikey: key, authorization: "Bearer " + token.access_token, "content-type": "application/json" };
  const rpc = (name, body) => fetch(base + "/rest/v1/rpc/" + name, { method: "POST", headers, body: JSON.stringify(body) }).then(json);
  const passed = await rpc("candidate_passed_roles", { p_candidate: user });
  const ats = ${JSON.stringify(['greenhouse', 'ashby', 'workable', 'bamboohr', 'rippling', 'pinpoint', 'recruitee', 'workday', 'smartrecruiters', 'jazzhr', 'lever', 'oracle', 'custom', 'paylocity', 'icims', 'dayforce', 'eightfold', 'careersite', 'avature', 'successfactors', 'taleo', 'radancy'])};
  const q = new URLSearchParams({ select: ${JSON.stringify(SELECT)}, user_id: "eq." + user,
    "jobs.ats_type": "in.(" + ats + ")", "jobs.board_ats": "in.(" + ats + ")",
    "jobs.or": "(closed_at.is.null,is_active.is.true)", order: "rank_tier.asc,score.desc", limit: "200" });
  if (remote) q.set("jobs.remote_type", "in.(Remote)");
  if (passed.length <= 150) q.set("job_id", "not.in.(" + passed.join(",") + ")");
  await Promise.all([
    fetch(base + "/rest/v1/candidate_profiles?select=requires_h1b_sponsorship_now,target_roles&user_id=eq." + user, { headers }).then(json),
    fetch(base + "/rest/v1/user_job_matches?" + q, { headers }).then(json),
    rpc("board_band_counts", { p_user_id: user, p_ats_types: ats, p_board_ats: ats, p_remote: remote ? ["Remote"] : null, p_excluded_job_ids: passed }),
    fetch(base + "/rest/v1/application_runs?select=id,job_url,job_id&user_id=in.(" + user + ")&dry_run=eq.false&order=id.asc&limit=1000", { headers }).then(json),
  ]);
  return performance.now() - started;
  })().then(done, (e) => done("failed: " + e.message));`;

// Time from pressing Continue to the first card on screen (two frames after it exists).
const signInToCards = `
  const done = arguments[0];
  const started = performance.now();
  document.querySelector('.signin-card button[type="submit"]').click();
  const check = () => document.querySelector(".job-grid .job-card")
    ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)))
    : setTimeout(check, 5);
  check();`;

// Time from choosing "Remote" in the Remote menu to the updated board drawn.
const filterToBoard = `
  const done = arguments[0];
  const pill = [...document.querySelectorAll(".board-filters .filter-pill")].find((b) => b.textContent.startsWith("Remote"));
  pill.click();
  setTimeout(() => {
    const option = [...document.querySelectorAll(".filter-option")].find((o) => o.textContent.startsWith("Remote"));
    const before = document.querySelector(".job-grid .job-card")?.dataset.jobId;
    const started = performance.now();
    option.click();
    let sawReload = false;
    const check = () => {
      const reloading = !!document.querySelector(".board-progress");
      sawReload ||= reloading;
      const first = document.querySelector(".job-grid .job-card")?.dataset.jobId;
      if (sawReload && !reloading && first) {
        requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)));
      } else setTimeout(check, 2);
    };
    check();
  }, 300);`;

// The box that scrolls the board: the shell when it scrolls by itself, else the document.
const scroller = `((shell) => (shell && getComputedStyle(shell).overflowY !== "visible" ? shell : document.scrollingElement))(document.querySelector(".app-shell"))`;

// Frame times while the board scrolls under real wheel input: from the first frame that
// handles a scroll event, each interval that ends the frame painting it. Frames with no scroll
// (waiting for the next wheel batch) are left out, so idle frames never dilute the figures.
// Scrolling down starts from the top; scrolling up starts where scrolling down ended.
const watchFrames = `
  const box = ${scroller};
  if (!arguments[0]) box.scrollTop = 0;
  const watch = { frames: [], pending: false, previous: false, last: 0, on: true };
  document.addEventListener("scroll", () => { watch.pending = true; }, { capture: true, passive: true });
  const tick = (now) => {
    if (!watch.on) return;
    if (watch.previous) watch.frames.push(now - watch.last);
    watch.previous = watch.pending;
    watch.pending = false;
    watch.last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__boardFrames = watch;
  window.__boardWheels = [];
  document.addEventListener("wheel", (e) => window.__boardWheels.length < 5 && window.__boardWheels.push(e.deltaY), { capture: true, passive: true });
  window.__scrolled = [];
  document.addEventListener("scroll", (e) => window.__scrolled.length < 5 && window.__scrolled.push(String(e.target.className || e.target.nodeName)), { capture: true, passive: true });`;

const WHEEL_STEP = 120;
const WHEEL_BATCH = 25;

// One batch of wheel notches over the board, about a frame apart, sent through the window's own
// input path. WebKitWebDriver treats the scroll deltas of a wheel source as positions: each
// notch scrolls by the difference from the wheel's previous delta, for as long as the session
// lasts (releasing the actions scrolls back). So the deltas count up across batches and the
// actions are never released.
let notches = 0;
function wheelBatch(up) {
  const actions = [];
  for (let i = 0; i < WHEEL_BATCH; i += 1) {
    notches += up ? -1 : 1;
    actions.push({ type: 'scroll', x: 700, y: 600, deltaX: 0, deltaY: WHEEL_STEP * notches, duration: 16, origin: 'viewport' });
  }
  return { actions: [{ type: 'wheel', id: 'wheel', actions }] };
}

// Whether the board is scrolled to its end (or, going up, to its top).
const atEndOf = (up) => `(${up} ? box.scrollTop <= 0 : box.scrollTop + box.clientHeight >= box.scrollHeight - 1)`;

async function scrollWithWheel(up = false) {
  await session.execute(watchFrames, [up]);
  let lastTop = -1;
  for (let batch = 0; batch < 400; batch += 1) {
    await session.call('POST', '/actions', wheelBatch(up), 60000);
    const [top, atEnd] = await session.execute(`const box = ${scroller}; return [box.scrollTop, ${atEndOf(up)}];`);
    if (atEnd) break;
    if (batch > 0 && top === lastTop) {
      const seen = await session.execute(`const at = document.elementFromPoint(700, 600);
        const chain = []; for (let e = at; e; e = e.parentElement) { const st = getComputedStyle(e); chain.push(e.className + ":" + st.overflowY + ":" + e.scrollHeight + "/" + e.clientHeight); }
        return { at: at && at.className, wheels: window.__boardWheels, scrolled: window.__scrolled, doc: document.scrollingElement.scrollTop, chain };`);
      throw new Error(`the wheel moved the board no further than ${top} px: ${JSON.stringify(seen)}`);
    }
    lastTop = top;
  }
  return session.executeAsync(`const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const watch = window.__boardFrames;
      watch.on = false;
      const box = ${scroller};
      done({ frames: watch.frames, atEnd: ${atEndOf(up)}, height: box.scrollHeight });
    }));`);
}

async function reads(remote) {
  const took = await session.executeAsync(readsAlone, [backendUrl, anonKey, account.email, account.password, remote]);
  if (typeof took !== 'number') throw new Error(`the backend reads alone ${took}`);
  return took;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = { signIn: [], signInReads: [], filter: [], filterReads: [], scroll: [], scrollUp: [], styled: {}, styledUp: {} };
// Styles to scroll the board with besides its own: BOARD_SCROLL_STYLES='{"name":"css",…}'. By
// default the former frame (the shell as a scrolling box under a sticky blurred bar, cards laid
// out on coming near), without and with the former blurred card shadow.
const formerFrame =
  '.app-shell { height: 100%; overflow-y: auto } ' +
  '.shell-bar { position: sticky; top: 0; backdrop-filter: blur(12px) saturate(140%); -webkit-backdrop-filter: blur(12px) saturate(140%) } ' +
  '.job-card { content-visibility: auto; contain-intrinsic-size: auto 300px }';
const scrollStyles = process.env.BOARD_SCROLL_STYLES
  ? JSON.parse(process.env.BOARD_SCROLL_STYLES)
  : {
      'the former frame': formerFrame,
      'the former frame and blurred card shadow': `${formerFrame} .job-card { box-shadow: 0 1px 2px rgba(0, 19, 46, 0.05) }`,
    };

try {
  await session.waitFor('return !!document.querySelector("#signin-email")', 60000);
  for (let run = 0; run < runs; run += 1) {
    console.error(`[bench board] run ${run + 1} of ${runs}`);
    // The reads alone warm the backend for whatever follows them: they go first in even runs
    // and after the program's own load in odd runs.
    const readsFirst = run % 2 === 0;
    if (readsFirst) results.signInReads.push(await reads(false));
    await session.type('#signin-email', account.email);
    await session.type('#signin-password', account.password);
    results.signIn.push(await session.executeAsync(signInToCards));
    await session.waitFor('return !document.querySelector(".board-progress") && document.querySelector(".page-hero-sub")?.textContent.includes("live")', 60000);
    if (!readsFirst) results.signInReads.push(await reads(false));
    if (await session.execute('return !!document.querySelector(".tour-card")')) {
      await session.click('.tour-card .tour-skip');
    }
    await session.waitFor('return !document.querySelector(".tour-card")');

    if (readsFirst) results.filterReads.push(await reads(true));
    results.filter.push(await session.executeAsync(filterToBoard));
    if (!readsFirst) {
      await session.waitFor('return !document.querySelector(".board-progress")', 60000);
      results.filterReads.push(await reads(true));
    }
    // Back to every posting, then scroll the whole board of 200 cards.
    await session.execute('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))');
    await session.execute('[...document.querySelectorAll("button")].find((b) => b.textContent === "Clear all")?.click()');
    await session.waitFor('return !document.querySelector(".board-progress") && document.querySelectorAll(".job-grid .job-card").length >= 150', 60000);
    // Every card drawn: the count stops growing.
    await session.executeAsync(`const done = arguments[0]; let last = -1;
      const check = () => { const n = document.querySelectorAll(".job-grid .job-card").length;
        if (n === last) done(n); else { last = n; setTimeout(check, 300); } };
      check();`);
    // The board as built, and beside it the same board with styles added (by default the
    // former frame), alternating which scrolls first.
    const passes = [[null, ''], ...Object.entries(scrollStyles)];
    if (run % 2 === 1) passes.reverse();
    for (const [name, css] of passes) {
      console.error(`[bench board] scrolling with the wheel${name ? `: ${name}` : ''}`);
      await session.execute('let s = document.getElementById("bench-style"); if (!s) { s = document.createElement("style"); s.id = "bench-style"; document.head.append(s); } s.textContent = arguments[0];', [css]);
      const scrolled = await scrollWithWheel();
      if (!scrolled.atEnd) throw new Error('the wheel did not reach the end of the board');
      // And back up to the top, where the bar's repaint grows by each step.
      const back = await scrollWithWheel(true);
      if (!back.atEnd) throw new Error('the wheel did not bring the board back to its top');
      if (name) {
        (results.styled[name] ??= []).push(scrolled);
        (results.styledUp[name] ??= []).push(back);
      } else {
        results.scroll.push(scrolled);
        results.scrollUp.push(back);
      }
    }
    await session.execute('document.getElementById("bench-style")?.remove()');

    await session.click('button[aria-label="Sign out"]');
    await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  }
} finally {
  await session.stop();
  await services.stop();
}

const ms = (v) => `${Math.round(v)} ms`;
const ratio = (a, b) => (a / b).toFixed(2);
console.log(`board bench: ${MATCHES} matches, ${runs} runs, medians (each run's pair measured back to back)`);
console.log(`sign-in to first cards   ${ms(median(results.signIn))}   backend reads alone ${ms(median(results.signInReads))}   ratio ${ratio(median(results.signIn), median(results.signInReads))} (goal <= 1.5)`);
console.log(`filter to updated board  ${ms(median(results.filter))}   backend reads alone ${ms(median(results.filterReads))}   ratio ${ratio(median(results.filter), median(results.filterReads))}`);
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const frames = (scrolls) => {
  const figure = (pick) => median(scrolls.map((s) => pick(s.frames))).toFixed(1).padStart(6);
  return `p50 ${figure((f) => quantile(f, 0.5))} ms   p95 ${figure((f) => quantile(f, 0.95))} ms   max ${figure((f) => Math.max(...f))} ms`;
};
console.log(`scroll the whole board with the wheel (${results.scroll[0].frames.length} scrolled frames, ${results.scroll[0].height} px; medians of the runs' figures)`);
console.log(`  frame time ${frames(results.scroll)}   (goal p95 <= 17 ms, max <= 33 ms)`);
for (const [name, scrolls] of Object.entries(results.styled)) console.log(`  with ${name}: ${frames(scrolls)}`);
console.log(`scroll back up to the top with the wheel`);
console.log(`  frame time ${frames(results.scrollUp)}`);
for (const [name, scrolls] of Object.entries(results.styledUp)) console.log(`  with ${name}: ${frames(scrolls)}`);
console.log(`  baseline: one display frame at 60 Hz   16.7 ms`);
const rounded = (scrolls) => scrolls.map((s) => ({ ...s, frames: s.frames.map((f) => Math.round(f * 10) / 10) }));
const roundedAll = (styled) => Object.fromEntries(Object.entries(styled).map(([k, v]) => [k, rounded(v)]));
console.log(JSON.stringify({ ...results, scroll: rounded(results.scroll), scrollUp: rounded(results.scrollUp), styled: roundedAll(results.styled), styledUp: roundedAll(results.styledUp) }));
