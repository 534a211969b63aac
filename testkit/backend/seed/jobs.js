// Demo postings across every application system the board knows, with URLs
// in each vendor's usual shape.
import { COMPANIES, companySlug, hasLogo, logoDataUrl } from './companies.js';
import { isoAgo, randomSource, uuidFor } from './ids.js';
import { PLACES } from './places.js';

export const FAMILIES = {
  data: ['Data Analyst', 'Senior Data Analyst', 'Business Intelligence Analyst', 'Analytics Engineer',
    'Data Scientist', 'Product Analyst', 'Marketing Analyst', 'Data Engineer'],
  engineering: ['Software Engineer', 'Senior Software Engineer', 'Frontend Engineer', 'Backend Engineer',
    'Site Reliability Engineer', 'QA Engineer'],
  finance: ['Financial Analyst', 'Staff Accountant', 'FP&A Analyst', 'Credit Risk Analyst', 'Compliance Analyst'],
  product: ['Product Manager', 'Product Designer', 'Project Manager', 'Program Manager'],
  health: ['Registered Nurse', 'Clinical Research Coordinator', 'Medical Billing Specialist'],
  sales: ['Account Executive', 'Customer Success Manager', 'Sales Development Representative'],
};

// Postings per system in one round: 310.
export const ATS_COUNTS = {
  greenhouse: 40, lever: 32, ashby: 26, workday: 32, smartrecruiters: 16, workable: 14, bamboohr: 12,
  rippling: 10, pinpoint: 10, recruitee: 10, jazzhr: 10, oracle: 12, custom: 10, paylocity: 8, icims: 14,
  dayforce: 8, eightfold: 8, careersite: 10, avature: 6, successfactors: 8, taleo: 8, radancy: 6,
};

const kebab = (s) => s.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
const pascal = (s) => s.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '');

export function postingUrl(kind, { slug, n, title, city, id }) {
  const t = kebab(title);
  switch (kind) {
    case 'greenhouse': return `https://boards.greenhouse.io/${slug}/jobs/${4000000 + n}`;
    case 'lever': return `https://jobs.lever.co/${slug}/${id}`;
    case 'ashby': return `https://jobs.ashbyhq.com/${slug}/${id}`;
    case 'workday': return `https://${slug}.wd5.myworkdayjobs.com/en-US/External/job/${pascal(city)}/${pascal(title)}_R${10000 + n}`;
    case 'smartrecruiters': return `https://jobs.smartrecruiters.com/${pascal(slug)}/${743999000000 + n}-${t}`;
    case 'workable': return `https://apply.workable.com/${slug}/j/${id.replace(/-/g, '').slice(0, 10).toUpperCase()}/`;
    case 'bamboohr': return `https://${slug}.bamboohr.com/careers/${100 + n}`;
    case 'rippling': return `https://ats.rippling.com/${slug}/jobs/${id}`;
    case 'pinpoint': return `https://${slug}.pinpointhq.com/en/postings/${id}`;
    case 'recruitee': return `https://${slug}.recruitee.com/o/${t}-${n}`;
    case 'jazzhr': return `https://${slug}.applytojob.com/apply/${id.slice(0, 10)}/${pascal(title)}`;
    case 'oracle': return `https://ecqf${n % 10}.fa.us2.oraclecloud.com/hcmUI/CandidateExperience/en/sites/CX_1/job/${2000 + n}`;
    case 'custom': return n % 2 ? `https://careers.globexcorp.example/jobs/${5000 + n}` : `https://jobs.initrode.example/openings/${t}-${n}`;
    case 'paylocity': return `https://recruiting.paylocity.com/Recruiting/Jobs/Details/${1500000 + n}`;
    case 'icims': return `https://careers-${slug}.icims.com/jobs/${20000 + n}/${t}/job`;
    case 'dayforce': return `https://jobs.dayforcehcm.com/en-US/${slug}/CANDIDATEPORTAL/jobs/${30000 + n}`;
    case 'eightfold': return `https://${slug}.eightfold.ai/careers/job/${563000000 + n}`;
    case 'careersite': return n % 2 ? `https://www.amazon.jobs/en/jobs/${2800000 + n}/${t}` : `https://www.google.com/about/careers/applications/jobs/results/${9100000000 + n}-${t}`;
    case 'avature': return `https://${slug}.avature.net/careers/JobDetail/${pascal(title)}/${7000 + n}`;
    case 'successfactors': return `https://career4.successfactors.com/career?company=${slug}&career_job_req_id=${60000 + n}`;
    case 'taleo': return `https://${slug}.taleo.net/careersection/ex/jobdetail.ftl?job=${80000 + n}`;
    case 'radancy': return `https://careers.${slug}.com/job/${kebab(city)}/${t}/${1100 + n}/${500000000000 + n}`;
    default: throw new Error(`no URL shape for ${kind}`);
  }
}

const LEVELS = [['Entry', 20], ['Mid-Level', 40], ['Senior', 28], ['Lead', 9], ['Executive', 3]];

function weighted(rand, table) {
  const total = table.reduce((n, [, w]) => n + w, 0);
  let r = rand.next() * total;
  for (const [v, w] of table) { r -= w; if (r < 0) return v; }
  return table[table.length - 1][0];
}

function freshness(hours) {
  if (hours < 24) return 'new';
  if (hours < 24 * 7) return 'fresh';
  if (hours < 24 * 21) return 'recent';
  return 'aging';
}

function description(title, company, level) {
  return [`## About the role`, '', `${company} is hiring a ${level.toLowerCase()} ${title} to join a small, senior team.`, '',
    '## What you will do', '', `- Own ${title.toLowerCase()} work end to end`, '- Partner with product, finance and operations',
    '- Share what you learn in writing', '', '## What we look for', '', '- Clear thinking and clear writing',
    '- Experience with the tools of the trade', '- Curiosity about the business'].join('\n');
}

/**
 * The postings: `rounds` times the per-system counts, ids "job:N" (or `key`:N).
 * The first round is the same on every call, so more rounds only append.
 */
export function buildJobs(now, { rounds = 1, key = 'job', seed = 20240611 } = {}) {
  const rand = randomSource(seed);
  const familyNames = Object.keys(FAMILIES);
  const jobs = [];
  let n = 0;
  const perRound = Object.entries(ATS_COUNTS);
  for (const [kind, count] of Array.from({ length: rounds }, () => perRound).flat()) {
    for (let i = 0; i < count; i += 1, n += 1) {
      const companyIndex = rand.int(0, COMPANIES.length - 1);
      const company = COMPANIES[companyIndex];
      // Half the postings are data roles, so the demo candidate's board is full.
      const family = rand.chance(0.5) ? 'data' : rand.pick(familyNames);
      const title = rand.pick(FAMILIES[family]);
      const remote = weighted(rand, [['Remote', 30], ['Hybrid', 30], ['On-site', 40]]);
      const place = remote === 'Remote' ? null : PLACES[rand.int(0, PLACES.length - 1)];
      const placeIndex = place ? PLACES.indexOf(place) : -1;
      const id = uuidFor(`${key}:${n}`);
      const url = postingUrl(kind, { slug: companySlug(company), n, title, city: place ? place[0] : 'Remote', id });
      const stated = !rand.chance(0.15);
      const low = stated ? 50000 + rand.int(0, 28) * 5000 : null;
      const high = stated ? low + rand.int(4, 12) * 5000 : null;
      const hours = rand.int(1, 24 * 30);
      const sponsors = weighted(rand, [['yes', 35], ['no', 40], [null, 25]]);
      const usPerson = rand.chance(0.08);
      const closed = rand.chance(0.03);
      const level = weighted(rand, LEVELS);
      jobs.push({
        id,
        title,
        company,
        company_logo_url: hasLogo(companyIndex) && n % 3 !== 0 ? logoDataUrl(company, companyIndex) : null,
        location: place ? `${place[0]}, ${place[1]}` : 'Remote (US)',
        place_id: place ? 1001 + placeIndex : null,
        state: place ? place[1] : null,
        remote_type: remote,
        salary_min: low,
        salary_max: high,
        pay_annual_low: low,
        pay_annual_high: high,
        application_url: url,
        source_url: n % 4 === 0 ? `https://www.indeed.com/viewjob?jk=${id.slice(0, 16).replace(/-/g, '')}` : url,
        source_url_canonical: url.split('?')[0],
        ats_type: kind,
        board_ats: kind,
        posted_at: isoAgo(now, hours),
        freshness_tier: freshness(hours),
        sponsors_h1b: sponsors,
        h1b_tier: sponsors === 'yes' ? weighted(rand, [['gold', 40], ['silver', 30], [null, 30]]) : null,
        requires_us_person: usPerson,
        requires_active_clearance: rand.chance(0.05),
        h1b_signals: { legal_restriction_matched: usPerson ? ['citizen_required'] : [] },
        experience_level: level,
        description: description(title, company, level),
        closed_at: closed ? isoAgo(now, 12) : null,
        is_active: !closed,
        family,
      });
    }
  }
  return jobs;
}
