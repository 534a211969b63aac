// Employers of the demo postings, with small generated logos for some.
export const COMPANIES = [
  'Brightline Health', 'Northwind Traders', 'Acme Robotics', 'Globex Corporation', 'Initrode',
  'Umbrella Analytics', 'Stark Logistics', 'Wayne Financial', 'Cyberdyne Systems', 'Soylent Foods',
  'Hooli', 'Pied Piper', 'Vandelay Industries', 'Dunder Mifflin Paper', 'Wonka Confections',
  'Tyrell Biotech', 'Massive Dynamic', 'Oscorp Energy', 'Aperture Labs', 'Gringotts Capital',
  'Monarch Insurance', 'Blue Harbor Bank', 'Cedar Grove Hospital', 'Summit Outdoor', 'Lumen Learning Co',
  'Riverbend Credit Union', 'Atlas Freight', 'Beacon Media', 'Keystone Pharma', 'Redwood Software',
  'Meridian Retail', 'Polaris Aerospace', 'Quantum Leap Games', 'Silverline Telecom', 'Evergreen Energy',
  'Harborview Clinic',
];

const PASTELS = ['#fde68a', '#bfdbfe', '#c7d2fe', '#bbf7d0', '#fbcfe8', '#fed7aa'];

export const companyKey = (name) => name.toLowerCase()
  .replace(/\b(inc|llc|ltd|limited|corp|corporation|co|gmbh|plc)\b/g, ' ')
  .replace(/[^a-z0-9]+/g, ' ').trim();

export const companySlug = (name) => name.toLowerCase().replace(/[^a-z0-9]+/g, '');

export function logoDataUrl(name, index) {
  const letters = name.split(/\s+/).slice(0, 2).map((w) => w[0]).join('').toUpperCase();
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" rx="12" fill="${PASTELS[index % PASTELS.length]}"/><text x="32" y="40" font-family="Arial" font-size="24" font-weight="700" text-anchor="middle" fill="#1f2937">${letters}</text></svg>`;
  return `data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}`;
}

// Every other company has a logo; the rest show as monograms.
export const hasLogo = (index) => index % 2 === 0;
