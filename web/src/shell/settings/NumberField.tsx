// A number box of the Preferences page. While it has the focus it may be empty or hold a value
// being typed; only values within the field's range are stored. On leaving it, the box shows
// what is stored: the typed value, the field's value for an empty box, or, when what was typed
// is refused, the value the box held before this edit (typing "150" passes through 1 and 15,
// which the user never meant).

import { useState } from "react";
import { Input } from "../kit";
import { readNumberEntry, settledNumber, type NumberRule } from "./editedPreferences";

interface NumberFieldProps {
  id: string;
  label: string;
  hint: string;
  rule: NumberRule;
  step?: number;
  value: number;
  onValue: (value: number) => void;
}

export function NumberField({ id, label, hint, rule, step, value, onValue }: NumberFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  const [before, setBefore] = useState(value);
  const [error, setError] = useState<string | null>(null);
  return (
    <Input
      id={id}
      type="number"
      min={rule.min}
      max={rule.max}
      step={step}
      label={label}
      hint={hint}
      error={error ?? undefined}
      value={typed ?? String(value)}
      onFocus={() => {
        setTyped(String(value));
        setBefore(value);
      }}
      onChange={(e) => {
        const text = e.target.value;
        setTyped(text);
        const entry = readNumberEntry(text, rule);
        setError(entry.kind === "refused" ? entry.message : null);
        if (entry.kind === "value") onValue(entry.value);
      }}
      onBlur={() => {
        if (typed === null) return;
        const entry = readNumberEntry(typed, rule);
        const settled = settledNumber(typed, rule, before);
        if (entry.kind === "refused") setError(`${entry.message} Kept ${before}.`);
        if (settled !== value) onValue(settled);
        setTyped(null);
      }}
    />
  );
}
