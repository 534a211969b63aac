import { forwardRef, type ReactNode, type TextareaHTMLAttributes } from "react";
import { cx } from "./cx";
import { Field } from "./Field";

export interface TextareaProps extends TextareaHTMLAttributes<HTMLTextAreaElement> {
  label?: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
}

export const Textarea = forwardRef<HTMLTextAreaElement, TextareaProps>(function Textarea(
  { label, hint, error, className, id, ...rest },
  ref,
) {
  return (
    <Field label={label} hint={hint} error={error} htmlFor={id}>
      <textarea
        ref={ref}
        id={id}
        className={cx("input textarea", className)}
        aria-invalid={error ? true : undefined}
        {...rest}
      />
    </Field>
  );
});
