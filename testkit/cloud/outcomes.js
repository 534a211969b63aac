// How a stand-in cloud job ends, chosen by a word in the posting link's path,
// as the stand-in worker does: the path's runs of letters and digits,
// lower-cased; the first word found here wins, else the job is submitted.

const SUBMITTED = { status: 'finished', result_code: 'APPLIED', submission_outcome: 'applied', submission_confirmed: true, reason: 'application submitted and confirmed by the employer' };

export const CLOUD_OUTCOMES = {
  fail: { status: 'finished', result_code: 'FAILED', submission_outcome: 'not_submitted', submission_confirmed: false, reason: 'form incomplete: a required question had no truthful answer' },
  expired: { status: 'finished', result_code: 'EXPIRED', submission_outcome: 'not_submitted', submission_confirmed: false, reason: 'the posting is no longer accepting applications' },
  captcha: { status: 'needs_review', result_code: 'CAPTCHA', submission_outcome: 'not_submitted', submission_confirmed: false, reason: 'a captcha blocked the form' },
  blocked: { status: 'blocked', result_code: 'LOGIN_ISSUE', submission_outcome: 'not_submitted', submission_confirmed: false, reason: 'the employer account is locked' },
  unconfirmed: { status: 'finished', result_code: 'APPLIED', submission_confirmed: false, reason: 'submitted-unconfirmed: no confirmation page was seen' },
  duplicate: { status: 'finished', result_code: 'SKIPPED_DUPLICATE', submission_outcome: 'not_submitted', submission_confirmed: false, reason: 'already applied to this posting' },
  // Waits for a fresh sign-in (resume) before it runs.
  reauth: { ...SUBMITTED, needsAuth: true },
  // Stays running until cancelled.
  hang: { ...SUBMITTED, hang: true },
};

export function outcomeFor(url, dryRun) {
  let path = '';
  try {
    path = new URL(url).pathname;
  } catch {
    path = String(url);
  }
  const words = path.toLowerCase().match(/[a-z0-9]+/g) ?? [];
  const word = words.find((w) => Object.hasOwn(CLOUD_OUTCOMES, w));
  const outcome = word ? CLOUD_OUTCOMES[word] : SUBMITTED;
  if (dryRun && outcome.result_code === 'APPLIED') {
    return { ...outcome, result_code: 'DRY_RUN_OK', submission_outcome: 'not_submitted', submission_confirmed: false, reason: 'dry run: the form was filled and deliberately not submitted' };
  }
  return outcome;
}
