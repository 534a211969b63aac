import { afterEach, describe, expect, it, vi } from "vitest";
import {
  applyModeOf,
  atsKind,
  autoAtsKind,
  autoCustomSitesFor,
  isIcimsHost,
  manualAtsKind,
  tenantHostOf,
} from "./atsClassifier";
import { cleanCustomAtsSites, loadCustomAtsSites, resetCustomAtsSites } from "./atsCustomSites";
import { AUTO_ATS_KINDS, MANUAL_ATS_KINDS, atsLabel, type CustomAtsSite } from "./atsKinds";

const sites: CustomAtsSite[] = [
  {
    host: "careers.acme.com",
    posting_path: "^/jobs/\\d+$",
    apply_mode: "auto",
    needs_mailbox: true,
  },
  { host: "careers.acme.com", posting_path: "^/roles/", apply_mode: "auto", needs_mailbox: false },
  {
    host: "jobs.globex.com",
    posting_path: "^/opening/",
    apply_mode: "manual",
    needs_mailbox: false,
  },
];

describe("atsKind", () => {
  it.each([
    ["https://boards.greenhouse.io/acme/jobs/1", "greenhouse"],
    ["https://job-boards.greenhouse.io/acme/jobs/1", "greenhouse"],
    ["https://grnh.se/abc", "greenhouse"],
    ["https://notgreenhouse.io/acme", null],
    ["https://jobs.ashbyhq.com/acme/1", "ashby"],
    ["https://apply.workable.com/acme/j/1", "workable"],
    ["https://acme.bamboohr.com/careers/1", "bamboohr"],
    ["https://ats.rippling.com/acme/jobs/1", "rippling"],
    ["https://acme.pinpointhq.com/postings/1", "pinpoint"],
    ["https://acme.recruitee.com/o/role", "recruitee"],
    ["https://acme.wd5.myworkdayjobs.com/en-US/ext/job/1", "workday"],
    ["https://jobs.smartrecruiters.com/Acme/1", "smartrecruiters"],
    ["https://careers.smartrecruiters.com/Acme/1", null],
    ["https://acme.applytojob.com/apply/1", "jazzhr"],
    ["https://www.applytojob.com/apply/1", null],
    ["https://a.b.applytojob.com/apply/1", null],
    ["https://jobs.lever.co/acme/1", "lever"],
    ["https://jobs.eu.lever.co/acme/1", "lever"],
    ["https://lever.co/acme/1", null],
    ["https://acme.fa.oraclecloud.com/hcmUI/CandidateExperience/en/job/1", "oracle"],
    ["https://acme.fa.oraclecloud.eu/hcmUI/CandidateExperience/en/job/1", "oracle"],
    ["https://acme.example.com/hcmUI/CandidateExperience/en/job/1", null],
    ["https://acme.fa.oraclecloud.com/other/path", null],
    ["https://careers-acme.icims.com/jobs/1234/engineer/job", "icims"],
    ["https://careers-acme.icims.com/jobs/1234", null],
    ["https://recruiting.paylocity.com/Recruiting/Jobs/Details/1", "paylocity"],
    ["https://jobs.dayforcehcm.com/en-US/acme/CANDIDATEPORTAL/jobs/123", "dayforce"],
    ["https://jobs.dayforcehcm.com/api/portal/jobs/123", null],
    ["https://jobs.dayforcehcm.com:8443/en-US/acme/portal/jobs/123", null],
    ["https://acme.eightfold.ai/careers/job/123", "eightfold"],
    ["https://careers.acme.com/careers/job/123?domain=acme.com", "eightfold"],
    ["https://www.eightfold.ai/careers/job/123", null],
    ["https://user@acme.eightfold.ai/careers/job/123", null],
    ["https://www.amazon.jobs/en/jobs/2790000/software-engineer", "careersite"],
    ["https://jobs.apple.com/en-us/details/200512345/engineer", "careersite"],
    ["https://www.ibm.com/careers/jobdetail?jobId=12345", "careersite"],
    ["https://www.ibm.com/careers/jobdetail?jobid=abc", null],
    ["https://www.amazon.jobs:8080/en/jobs/2790000", null],
    ["https://jobs.acme.org/careers/us/JobDetail/engineer/12345", "avature"],
    ["https://jobs.boeing.com/job/seattle/engineer/185/123456789", "radancy"],
    [
      "https://career4.successfactors.com/career?company=acme&career_job_req_id=123",
      "successfactors",
    ],
    ["https://career4.successfactors.com/career?company=acme&career_job_req_id=0", null],
    ["https://jobs.acme.com/job/Seattle-Engineer/1234567-en_US/", "successfactors"],
    ["https://acme.taleo.net/careersection/ex/jobdetail.ftl?job=ABC123", "taleo"],
    ["https://acme.taleo.net/careersection/ex/jobdetail.ftl?job=1&job=2", null],
    ["https://www.taleo.net/careersection/ex/jobdetail.ftl?job=1", null],
    ["https://careers.acme.com/jobs/42", "custom"],
    ["https://jobs.globex.com/opening/7", "careersite"],
    ["ftp://jobs.globex.com/opening/7", null],
    ["not a url", null],
    ["https://example.com/jobs/1", null],
  ])("%s is %s", (url, kind) => {
    expect(atsKind(url, sites)).toBe(kind);
  });

  it("never recognises a port or user name on the plain-only manual kinds", () => {
    for (const url of [
      "https://acme.taleo.net:444/careersection/ex/jobdetail.ftl?job=1",
      "https://u:p@jobs.boeing.com/job/seattle/engineer/185/123456789",
      "https://jobs.acme.org:81/careers/us/JobDetail/engineer/12345",
    ]) {
      expect(manualAtsKind(url, sites)).toBeNull();
    }
  });

  it("has 13 automatic and 9 manual kinds, and shows unknown values unchanged", () => {
    expect(AUTO_ATS_KINDS).toHaveLength(13);
    expect(MANUAL_ATS_KINDS).toHaveLength(9);
    expect(atsLabel("custom")).toBe("Company site (auto)");
    expect(atsLabel("mystery")).toBe("mystery");
  });
});

describe("iCIMS", () => {
  const posting = "https://careers-acme.icims.com/jobs/1234";
  it.each([
    [posting, "icims"],
    ["https://careers-acme.icims.com/jobs/1234/engineer", "icims"],
    ["http://careers-acme.icims.com/jobs/1234", null],
    ["https://www.icims.com/jobs/1234", null],
    ["https://referral-acme.icims.com/jobs/1234", null],
    ["https://careers-indeed.icims.com/jobs/1234", null],
    ["https://a.b.icims.com/jobs/1234", null],
    ["https://careers-acme.icims.com/JOBS/1234", null],
  ])("with the canary %s is %s", (url, kind) => {
    expect(autoAtsKind(url, [], { icims: true })).toBe(kind);
  });

  it("is automatic only with the canary and a connected inbox", () => {
    expect(applyModeOf(posting, [], { icims: true, mailboxConnected: true })).toBe("auto");
    expect(applyModeOf(posting, [], { icims: true })).toBe("manual");
    expect(applyModeOf(posting, [])).toBeNull();
    expect(applyModeOf(`${posting}/engineer/job`, [])).toBe("manual");
  });

  it.each([
    ["https://icims.com/x", true],
    ["https://acme.icims.eu/x", true],
    ["https://icims.com.evil.net/x", false],
    ["nope", false],
  ])("isIcimsHost(%s) is %s", (url, expected) => {
    expect(isIcimsHost(url)).toBe(expected);
  });
});

describe("applyModeOf and custom sites", () => {
  it.each([
    ["https://careers.acme.com/jobs/42", {}, "manual"],
    ["https://careers.acme.com/jobs/42", { mailboxConnected: true }, "auto"],
    ["https://careers.acme.com/roles/9", {}, "auto"],
    ["https://jobs.lever.co/acme/1", {}, "auto"],
    ["https://jobs.globex.com/opening/7", {}, "manual"],
    ["https://example.com/x", {}, null],
  ])("%s %j is %s", (url, options, mode) => {
    expect(applyModeOf(url, sites, options)).toBe(mode);
  });

  it("is null without a link", () => {
    expect(applyModeOf(null, sites)).toBeNull();
  });

  it("sends the worker only the automatic sites of the posting's host", () => {
    expect(autoCustomSitesFor("https://CAREERS.acme.com/x", sites)).toEqual(sites.slice(0, 2));
    expect(autoCustomSitesFor("https://jobs.globex.com/opening/7", sites)).toEqual([]);
  });

  it("cleans the backend's rows", () => {
    expect(
      cleanCustomAtsSites([
        {
          host: " Careers.Acme.com ",
          posting_path: "^/x",
          apply_mode: "auto",
          needs_mailbox: "yes",
        },
        { host: "a.com", posting_path: "([", apply_mode: "auto" },
        { host: " ", posting_path: "^/x", apply_mode: "auto" },
        { host: "b.com", posting_path: "", apply_mode: "manual" },
        { host: "c.com", posting_path: "^/x", apply_mode: "sometimes" },
        "d.com",
      ]),
    ).toEqual([
      { host: "careers.acme.com", posting_path: "^/x", apply_mode: "auto", needs_mailbox: false },
    ]);
    expect(cleanCustomAtsSites({ host: "a.com" })).toEqual([]);
  });
});

describe("loadCustomAtsSites", () => {
  afterEach(resetCustomAtsSites);
  const row = { host: "a.com", posting_path: "^/", apply_mode: "auto", needs_mailbox: false };

  it("reads once, shares a read in flight and keeps the list when a refresh fails", async () => {
    const rpc = vi.fn().mockResolvedValue({ data: [row], error: null });
    const client = { rpc } as never;
    const [first, second] = await Promise.all([
      loadCustomAtsSites({ client }),
      loadCustomAtsSites({ client }),
    ]);
    expect(first).toEqual([row]);
    expect(second).toBe(first);
    await loadCustomAtsSites({ client });
    expect(rpc).toHaveBeenCalledTimes(1);

    rpc.mockResolvedValueOnce({ data: null, error: { message: "down" } });
    expect(await loadCustomAtsSites({ client, refresh: true })).toEqual([row]);
    rpc.mockRejectedValueOnce(new Error("offline"));
    expect(await loadCustomAtsSites({ client, refresh: true })).toEqual([row]);
  });
});

describe("tenantHostOf", () => {
  it.each([
    ["https://Acme.wd5.myworkdayjobs.com/anything", "acme.wd5.myworkdayjobs.com"],
    ["https://acme.fa.oraclecloud.eu/x", "acme.fa.oraclecloud.eu"],
    ["https://myworkdayjobs.com/x", null],
    ["https://jobs.lever.co/acme", null],
    ["junk", null],
  ])("%s → %s", (url, host) => {
    expect(tenantHostOf(url)).toBe(host);
  });
});
