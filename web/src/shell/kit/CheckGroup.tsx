import type { ReactNode } from "react";
import { cx } from "./cx";

export interface CheckOption {
  value: string;
  label: ReactNode;
}

export interface CheckGroupProps {
  id: string;
  label?: ReactNode;
  hint?: ReactNode;
  options: readonly CheckOption[];
  value: readonly string[];
  onChange: (value: string, checked: boolean) => void;
}

export function CheckGroup({ id, label, hint, options, value, onChange }: CheckGroupProps) {
  const hintId = `${id}-hint`;
  return (
    <fieldset className="check-group" id={id} aria-describedby={hint ? hintId : undefined}>
      {label && <legend className="field-label">{label}</legend>}
      <div className="check-group-options">
        {options.map((option) => {
          const checked = value.includes(option.value);
          const optionId = `${id}-${option.value}`;
          return (
            <label
              key={option.value}
              className={cx("check-option", checked && "is-checked")}
              htmlFor={optionId}
            >
              <input
                id={optionId}
                type="checkbox"
                className="checkbox"
                checked={checked}
                onChange={(event) => onChange(option.value, event.target.checked)}
              />
              <span>{option.label}</span>
            </label>
          );
        })}
      </div>
      {hint && (
        <div className="field-hint" id={hintId}>
          {hint}
        </div>
      )}
    </fieldset>
  );
}
