import { forwardRef, type InputHTMLAttributes, type ReactNode } from "react";
import { cx } from "./cx";
import { Field } from "./Field";

export interface InputProps extends InputHTMLAttributes<HTMLInputElement> {
  label?: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
  iconLeft?: ReactNode;
  iconRight?: ReactNode;
  /** Content after the field inside its frame, such as a unit or a button. */
  trailing?: ReactNode;
}

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { label, hint, error, iconLeft, iconRight, trailing, className, id, ...rest },
  ref,
) {
  return (
    <Field label={label} hint={hint} error={error} htmlFor={id}>
      <div
        className={cx(
          "input-wrap",
          iconLeft && "has-icon-left",
          (iconRight || trailing) && "has-icon-right",
        )}
      >
        {iconLeft && <span className="input-icon input-icon-left">{iconLeft}</span>}
        <input
          ref={ref}
          id={id}
          className={cx("input", className)}
          aria-invalid={error ? true : undefined}
          {...rest}
        />
        {iconRight && <span className="input-icon input-icon-right">{iconRight}</span>}
        {trailing && <span className="input-trailing">{trailing}</span>}
      </div>
    </Field>
  );
});
