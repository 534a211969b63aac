// Errors in the shape the table API answers with: {code, message, details,
// hint} and an HTTP status chosen by the code.
export class ApiError extends Error {
  constructor(status, code, message, { details = null, hint = null } = {}) {
    super(message);
    this.status = status;
    this.code = code;
    this.details = details;
    this.hint = hint;
  }

  toJSON() {
    return { code: this.code, details: this.details, hint: this.hint, message: this.message };
  }
}

const PREFIX_STATUS = [
  ['08', 503], ['09', 500], ['0L', 403], ['0P', 403], ['25006', 405], ['25', 500], ['28', 403],
  ['2D', 500], ['38', 500], ['39', 500], ['3B', 500], ['40', 500], ['53400', 500], ['53', 503],
  ['54', 500], ['55', 500], ['57', 500], ['58', 500], ['F0', 500], ['HV', 500], ['P0001', 400],
  ['P0', 500], ['XX', 500], ['42883', 404], ['42P01', 404], ['42P17', 500], ['23503', 409],
  ['23505', 409],
];

export function statusForSqlState(code, authenticated) {
  if (code === '42501') return authenticated ? 403 : 401;
  const hit = PREFIX_STATUS.find(([prefix]) => code.startsWith(prefix) && (prefix.length === 5 ? code === prefix : true));
  return hit ? hit[1] : 400;
}

// Turns a database error into the API's error; anything without a SQL state
// is an internal failure.
export function fromDatabaseError(err, authenticated) {
  if (err instanceof ApiError) return err;
  const code = typeof err?.code === 'string' && /^[0-9A-Z]{5}$/.test(err.code) ? err.code : null;
  if (!code) return new ApiError(500, 'XX000', 'internal error');
  return new ApiError(statusForSqlState(code, authenticated), code, err.message, {
    details: err.detail ?? null,
    hint: err.hint ?? null,
  });
}

export const parseError = (message, details = null) => new ApiError(400, 'PGRST100', message, { details });
