import { forwardRef, type ReactNode, type SelectHTMLAttributes } from "react";
import { cx } from "./cx";
import { Field } from "./Field";

export interface SelectOption {
  value: string;
  label: ReactNode;
}

export interface SelectProps extends SelectHTMLAttributes<HTMLSelectElement> {
  label?: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
  options: readonly SelectOption[];
  /** Shown as a first option with the empty value. */
  placeholder?: string;
}

export const Select = forwardRef<HTMLSelectElement, SelectProps>(function Select(
  { label, hint, error, options, placeholder, className, id, ...rest },
  ref,
) {
  return (
    <Field label={label} hint={hint} error={error} htmlFor={id}>
      <div className="input-wrap select-wrap">
        <select ref={ref} id={id} className={cx("input select", className)} {...rest}>
          {placeholder !== undefined && <option value="">{placeholder}</option>}
          {options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
        <span className="select-chevron" aria-hidden="true">
          ▾
        </span>
      </div>
    </Field>
  );
});
