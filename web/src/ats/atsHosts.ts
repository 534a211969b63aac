// The vendors' domains and the employers' career hosts the ATS rules test against. Kept apart
// from the rules so a new host is a one-line change.

export const vendorDomains = {
  greenhouse: ["greenhouse.io", "grnh.se"],
  ashby: "ashbyhq.com",
  workable: "workable.com",
  bamboohr: "bamboohr.com",
  rippling: "rippling.com",
  /** Rippling's job-board host, whose paths may start with a locale. */
  ripplingBoard: "ats.rippling.com",
  pinpoint: "pinpointhq.com",
  recruitee: "recruitee.com",
  workday: "myworkdayjobs.com",
  smartrecruiters: "jobs.smartrecruiters.com",
  jazzhr: "applytojob.com",
  lever: ["jobs.lever.co", "jobs.eu.lever.co"],
  oracle: ["oraclecloud.com", "oraclecloud.eu"],
  paylocity: ["recruiting.paylocity.com", "recruiting2.paylocity.com"],
  icims: "icims.com",
  icimsEu: "icims.eu",
  dayforce: "jobs.dayforcehcm.com",
  eightfold: "eightfold.ai",
  eightfoldExcluded: ["www.eightfold.ai", "docs.eightfold.ai"],
  successfactors: ["successfactors.com", "successfactors.eu", "sapsf.com", "sapsf.eu"],
  taleo: "taleo.net",
} as const;

/** iCIMS subdomains that never host a posting the worker may apply to. */
export const icimsReservedLabels = new Set([
  "www",
  "login",
  "api",
  "cdn",
  "static",
  "help",
  "support",
  "community",
  "developer",
  "developers",
  "status",
  "blog",
]);

export interface CareerSiteRule {
  pattern: RegExp;
  /** A query parameter (any case) that must hold 1 to 12 digits. */
  jobIdParam?: string;
}

const amazon: CareerSiteRule = {
  pattern: /^\/(?:[a-z]{2}(?:-[a-z]{2})?\/)?jobs\/([0-9]{4,12})(?:\/[^/?#]*)?(?:\/apply)?\/?$/i,
};
const tiktokSearch: CareerSiteRule = {
  pattern: /^\/(?:search\/([0-9]{15,20})(?:\/apply)?|position\/([0-9]{15,20})\/detail)\/?$/,
};
const tiktokPosition: CareerSiteRule = {
  pattern: /^\/(?:[a-z]{2}(?:-[a-z]{2})?\/)?position\/([0-9]{15,20})\/detail\/?$/i,
};
const googleMain: CareerSiteRule = {
  pattern: /^\/about\/careers\/applications\/jobs\/results\/([0-9]{5,25})(?:-[a-z0-9-]*)?\/?$/i,
};

/** Employer career sites applied to by hand, by host. */
export const careerSites: ReadonlyMap<string, CareerSiteRule> = new Map([
  ["amazon.jobs", amazon],
  ["www.amazon.jobs", amazon],
  [
    "jobs.apple.com",
    {
      pattern:
        /^\/([a-z]{2}-[a-z]{2})\/details\/((?:[a-z]+-)?[0-9]{5,12}(?:-[0-9]{1,6})?)(?:\/[^/?#]*)?\/?$/i,
    },
  ],
  ["lifeattiktok.com", tiktokSearch],
  ["joinbytedance.com", tiktokSearch],
  ["careers.tiktok.com", tiktokPosition],
  ["jobs.bytedance.com", tiktokPosition],
  ["usdscareers.tiktok.com", { pattern: /^\/usds\/position\/([0-9]{15,20})\/detail\/?$/ }],
  ["google.com", googleMain],
  ["www.google.com", googleMain],
  ["careers.google.com", { pattern: /^\/jobs\/results\/([0-9]{5,25})(?:-[a-z0-9-]*)?\/?$/i }],
  [
    "www.ibm.com",
    { pattern: /^\/(?:[a-z]{2}_[a-z]{2}\/)?careers\/jobdetail\/?$/i, jobIdParam: "jobid" },
  ],
]);

/** Employer career hosts served by Radancy. */
export const radancyHosts: ReadonlySet<string> = new Set([
  "careers.mcdonalds.com",
  "jobs.boeing.com",
  "careers.unitedhealthgroup.com",
  "jobs.lowes.com",
  "careers.honeywell.com",
  "jobs.cvshealth.com",
  "careers.adp.com",
  "jobs.intuit.com",
  "careers.bms.com",
  "jobs.thermofisher.com",
  "careers.marriott.com",
  "jobs.spectrum.com",
  "careers.pfizer.com",
  "jobs.lockheedmartin.com",
  "careers.ge.com",
  "jobs.bd.com",
  "careers.jnj.com",
  "jobs.elevancehealth.com",
  "careers.abbvie.com",
  "jobs.humana.com",
  "careers.ey.com",
  "jobs.dell.com",
  "careers.conocophillips.com",
  "jobs.kpmg.us",
  "careersatcigna.com",
]);
