#!/usr/bin/env node
// Prints what scripts/run started, from the JSON line of testkit/start.mjs on standard input:
// the stand-ins' addresses, the accounts of the main backend (Pelbrook's own sign-in page)
// and, apart from them, the partner platform's logins, which are entered elsewhere (some
// people have an account on both, with two passwords).
let text = '';
process.stdin.on('data', (chunk) => (text += chunk));
process.stdin.on('end', () => {
  const info = JSON.parse(text);
  // Rows of columns, every column but the last padded to its widest cell.
  const table = (rows) => {
    const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
    const line = (row) => row.map((cell, column) => (column < row.length - 1 ? cell.padEnd(widths[column]) : cell));
    return rows.map((row) => `  ${line(row).join('  ')}`).join('\n');
  };
  const accounts = (list) => table(list.map(({ email, password, role }) => [email, password, role]));
  console.log(`Local services:
${table([
  ['backend', info.backend.url],
  ['website', info.site.url],
  ['cloud server', info.cloud.url],
  ['partner platform', info.partner.url],
  ['logo extraction', info.logos.extraction],
  ['favicons', info.logos.favicon],
])}

Pelbrook accounts (the program's sign-in page; e-mail, password, who):
${accounts(info.accounts)}

Partner platform logins (not for Pelbrook's sign-in page: entered on the Recruiter tab, in the
built-in connector or a staffing platform's own sign-in):
${accounts(info.partner.accounts)}`);
});
