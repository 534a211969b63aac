// One display text for any failure. Codes are not mapped to friendlier words here: screens that
// want that test the code themselves.

const nonEmptyText = (value: unknown): value is string => typeof value === "string" && value !== "";

/** String(value), which itself can throw (objects without a prototype, throwing toString). */
function plainText(value: unknown): string {
  try {
    return String(value);
  } catch {
    try {
      return Object.prototype.toString.call(value);
    } catch {
      return `[${typeof value}]`;
    }
  }
}

function jsonOrText(value: object): string {
  try {
    const json = JSON.stringify(value);
    if (typeof json === "string") return json;
  } catch {
    // Cycles and big integers fall through to the plain text form.
  }
  return plainText(value);
}

/** Never fails: every value yields some text. */
export function formatBackendError(failure: unknown): string {
  try {
    return describe(failure);
  } catch {
    return plainText(failure);
  }
}

function describe(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (failure === null || failure === undefined || typeof failure !== "object") {
    return plainText(failure);
  }

  const { message, code, hint, details } = failure as Record<string, unknown>;
  if (typeof message !== "string") return jsonOrText(failure);
  let text = message;
  if (nonEmptyText(code)) text += ` (${code})`;
  if (nonEmptyText(hint)) text += `\n  hint: ${hint}`;
  if (nonEmptyText(details)) text += `\n  ${details}`;
  return text;
}
