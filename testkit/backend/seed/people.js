// The demo's people: who can sign in, the partner, and the candidates'
// profiles.
import { uuidFor } from './ids.js';

export const PARTNER = {
  id: uuidFor('partner:northwind'),
  slug: 'northwind',
  name: 'Northwind Staffing',
  accent: '#0f766e',
  show_ai_cost: false,
};

// Accounts with a password; printed by the CLI.
export const ACCOUNTS = [
  { key: 'candidate', email: 'jordan.lee@pelbrook.test', password: 'jordan-demo-password', role: 'candidate (direct, full profile and board)' },
  { key: 'recruiter', email: 'sam.rivera@northwind.test', password: 'sam-demo-password', role: 'recruiter at Northwind Staffing (book of candidates)' },
  { key: 'admin', email: 'alex.morgan@northwind.test', password: 'alex-demo-password', role: 'partner admin at Northwind Staffing' },
  { key: 'orphan', email: 'casey.quinn@pelbrook.test', password: 'casey-demo-password', role: 'account with no profile and no partner' },
  { key: 'unconfirmed', email: 'dana.pending@pelbrook.test', password: 'dana-demo-password', role: 'e-mail not confirmed yet', unconfirmed: true },
].map((a) => ({ ...a, id: uuidFor(`user:${a.key}`) }));

export const account = (key) => ACCOUNTS.find((a) => a.key === key);

// Candidates a partner added; they sign in by e-mailed link, not password.
export const BOOK = [
  { key: 'priya', first: 'Priya', last: 'Natarajan', family: 'finance', roles: ['Financial Analyst', 'FP&A Analyst'], city: ['Chicago', 'IL'], assigned: 'active', mailbox: 'expired' },
  { key: 'marcus', first: 'Marcus', last: 'Webb', family: 'engineering', roles: ['Software Engineer', 'Backend Engineer'], city: ['Seattle', 'WA'], assigned: 'active', mailbox: 'pending' },
  { key: 'elena', first: 'Elena', last: 'Garcia', family: 'data', roles: ['Data Scientist', 'Data Analyst'], city: ['Denver', 'CO'], assigned: 'twice', mailbox: 'active' },
  { key: 'tom', first: 'Tom', last: 'Okafor', family: 'health', roles: ['Registered Nurse'], city: ['Houston', 'TX'], assigned: 'active', mailbox: null },
  { key: 'hannah', first: 'Hannah', last: 'Schmidt', family: 'product', roles: ['Product Manager'], city: ['Boston', 'MA'], assigned: 'active', mailbox: null, draft: true },
  { key: 'li', first: 'Li', last: 'Wei', family: 'sales', roles: ['Account Executive'], city: ['Atlanta', 'GA'], assigned: 'ended', mailbox: null },
  { key: 'noah', first: 'Noah', last: 'Fischer', family: 'data', roles: ['Business Analyst'], city: ['Austin', 'TX'], assigned: 'none', mailbox: null },
].map((c, i) => ({
  ...c,
  id: uuidFor(`user:${c.key}`),
  email: `${c.first}.${c.last}@example.org`.toLowerCase(),
  externalId: `NW-${1001 + i}`,
}));

// Assigned to the recruiter, but the partner never finished the profile.
export const GHOST_CANDIDATE = uuidFor('user:ghost');
// An older account of the demo candidate, linked to it.
export const LINKED_ACCOUNT = uuidFor('user:jordan-old');

const role = (id, company, title, location, start, end, bullets, sort) => ({
  id, company, title, location, start_date: start, end_date: end, is_current: end === null,
  bullets: bullets.map((text, i) => ({ id: `${id}-bullet-${i + 1}`, text })), sort_order: sort,
});

export function directProfile(a, placeAustin) {
  return {
    user_id: a.id,
    first_name: 'Jordan', last_name: 'Lee', preferred_name: 'Jordan', pronouns: 'they/them',
    email: a.email, phone: '+1 512 555 0142', address_line1: '1100 Congress Ave', address_line2: 'Apt 4B',
    current_city: 'Austin', current_state: 'TX', current_country: 'United States', current_postal_code: '78701',
    current_county: 'Travis',
    linkedin_url: 'https://www.linkedin.com/in/jordan-lee-demo', github_url: 'https://github.com/jordan-lee-demo',
    portfolio_url: 'https://jordanlee.example.com',
    professional_summary: 'Data analyst with six years of turning messy operational data into decisions. Comfortable from SQL to stakeholder review; happiest where analytics meets product.',
    work_experience: [
      role('role-brightline', 'Brightline Health', 'Senior Data Analyst', 'Austin, TX', '2021-04', null, [
        'Built the weekly capacity model that cut clinic overtime by 18%',
        'Moved 40 recurring reports from spreadsheets to dbt and Looker',
        'Trained six analysts on SQL review and experiment design'], 0),
      role('role-atlas', 'Atlas Freight', 'Data Analyst', 'Dallas, TX', '2018-06', '2021-03', [
        'Modelled lane profitability for 2,000 routes',
        'Automated carrier scorecards used in quarterly reviews'], 1),
      role('role-beacon', 'Beacon Media', 'Marketing Analyst', 'Remote', '2017-01', '2018-05', [
        'Ran attribution analysis for a $4M paid media budget'], 2),
    ],
    education: [
      { id: 'education-ut', institution: 'University of Texas at Austin', degree: 'B.S.', field_of_study: 'Statistics', start_date: '2013', end_date: '2017', gpa: '3.7', honors: 'Cum laude', description: null, logo_url: null, sort_order: 0 },
      { id: 'education-gt', institution: 'Georgia Institute of Technology', degree: 'M.S.', field_of_study: 'Analytics', start_date: '2019', end_date: '2021', gpa: null, honors: null, description: 'Part-time online programme', logo_url: null, sort_order: 1 },
    ],
    projects: [
      { id: 'project-transit', name: 'Austin transit delays', url: 'https://github.com/jordan-lee-demo/transit-delays', demo_url: 'https://jordanlee.example.com/transit', start_date: '2023-02', end_date: '2023-06', is_ongoing: false, description: 'Public dashboard of bus delay patterns.', bullets: [{ id: 'project-transit-bullet-1', text: 'Joined 3 years of GTFS feeds' }, { id: 'project-transit-bullet-2', text: 'Published a weekly delay digest' }], tech: ['Python', 'DuckDB', 'Observable'], sort_order: 0 },
      { id: 'project-budget', name: 'Household budget model', url: 'https://github.com/jordan-lee-demo/budget', demo_url: null, start_date: '2022-01', end_date: null, is_ongoing: true, description: 'A forecasting notebook for household spending.', bullets: [{ id: 'project-budget-bullet-1', text: 'Monte Carlo forecasts of savings' }], tech: ['Python', 'pandas'], sort_order: 1 },
    ],
    skill_groups: [
      { label: 'Analysis', items: ['SQL', 'Python', 'Experiment design', 'Forecasting'] },
      { label: 'Tools', items: ['dbt', 'Looker', 'Tableau', 'Airflow'] },
    ],
    skills: ['SQL', 'Python', 'Experiment design', 'Forecasting', 'dbt', 'Looker', 'Tableau', 'Airflow'],
    languages_spoken: ['English', 'Korean'],
    certifications: ['Google Data Analytics Certificate'],
    years_experience: 6, target_seniority_bands: ['mid', 'senior'], education_level: 'masters', new_grad: false,
    target_roles: ['Data Analyst', 'Business Intelligence Analyst', 'Analytics Engineer'],
    target_role_families: ['Data & Analytics'], preferred_locations: ['Austin, TX', 'Remote'],
    remote_preference: 'hybrid', willing_to_relocate: false, notice_period_weeks: 2,
    min_salary: 95000, max_salary: 135000, salary_currency: 'USD', pay_period: 'annual',
    preferred_company_sizes: ['51-200', '201-1000'], target_industries: ['Healthcare', 'Logistics'],
    willing_to_travel_pct: 10,
    target_locations: [{ type: 'place', placeId: placeAustin, label: 'Austin, TX', radiusMi: 50 }],
    location_filter_mode: 'local_first',
    legally_authorized_to_work_us: true, requires_h1b_sponsorship_now: false, requires_h1b_sponsorship_future: false,
    citizenship_status: 'us_citizen', citizenship_countries: ['United States'], can_obtain_security_clearance: true,
    over_18: true, background_check_consent: true, drug_test_consent: true, criminal_record: false,
    driver_license: true, non_compete_active: false, previously_employed_at: ['Atlas Freight'],
    how_did_you_hear: 'A friend who uses Pelbrook', willing_to_work_weekends: false, willing_to_work_overtime: true,
    work_type_preference: 'full_time',
    references_list: [{ id: 'ref-1', name: 'Morgan Diaz', relationship: 'Former manager', company: 'Atlas Freight', email: 'morgan.diaz@example.org', phone: null }],
    gender: 'Prefer not to say', veteran_status: 'I am not a protected veteran', disability_status: 'No, I do not have a disability',
    date_of_birth: '1995-03-14',
    resume_parsed_data: { summary: 'Data analyst with six years of experience.', work_experience: [], education: [], most_recent_school: 'Georgia Institute of Technology', most_recent_degree_field: 'Analytics' },
    operating_mode: 'direct',
    onboarding_state: { portal_intake: 'done' },
  };
}

export function bookProfile(c, partnerId, placeOf) {
  const sparse = Boolean(c.draft);
  return {
    user_id: c.id,
    first_name: c.first, last_name: c.last, email: c.email,
    phone: sparse ? null : `+1 312 555 0${String(100 + c.externalId.length * 7).slice(-3)}`,
    current_city: c.city[0], current_state: c.city[1], current_country: 'United States',
    current_postal_code: sparse ? null : '60601',
    address_line1: sparse ? null : `${200 + c.first.length} Main St`,
    professional_summary: sparse ? null : `${c.roles[0]} with a steady record of delivery.`,
    work_experience: sparse ? [] : [
      role(`role-${c.key}-1`, 'Meridian Retail', c.roles[0], `${c.city[0]}, ${c.city[1]}`, '2020-01', null, ['Led the quarterly planning cycle', 'Mentored two new hires'], 0),
      role(`role-${c.key}-2`, 'Summit Outdoor', c.roles[0], `${c.city[0]}, ${c.city[1]}`, '2017-05', '2019-12', ['Shipped the first self-serve reporting tool'], 1),
    ],
    education: sparse ? [] : [{ id: `education-${c.key}`, institution: 'State University', degree: 'B.A.', field_of_study: 'Economics', start_date: '2012', end_date: '2016', gpa: null, honors: null, description: null, logo_url: null, sort_order: 0 }],
    skill_groups: sparse ? [] : [{ label: 'Skills', items: ['Excel', 'Communication', 'Planning'] }],
    skills: sparse ? [] : ['Excel', 'Communication', 'Planning'],
    target_roles: c.roles,
    target_seniority_bands: ['mid'],
    target_locations: [{ type: 'place', placeId: placeOf(c.city[0], c.city[1]), label: `${c.city[0]}, ${c.city[1]}`, radiusMi: 25 }],
    citizenship_status: c.key === 'marcus' ? 'visa_holder' : 'us_citizen',
    visa_status: c.key === 'marcus' ? 'H-1B' : null,
    requires_h1b_sponsorship_now: c.key === 'marcus',
    requires_h1b_sponsorship_future: c.key === 'marcus',
    over_18: sparse ? null : true,
    operating_mode: 'partner',
    partner_company_id: partnerId,
    partner_external_id: c.externalId,
    onboarding_state: { portal_intake: sparse ? 'draft' : 'done' },
  };
}
