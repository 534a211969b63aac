import type { ReactNode } from "react";

export interface SectionProps {
  icon?: ReactNode;
  title?: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  footer?: ReactNode;
  children?: ReactNode;
}

/** A titled card of a page. */
export function Section({ icon, title, description, action, footer, children }: SectionProps) {
  return (
    <section className="section">
      {(icon || title || description || action) && (
        <header className="section-header">
          <div className="section-heading">
            {icon && <span className="section-icon">{icon}</span>}
            <div>
              {title && <h3 className="section-title">{title}</h3>}
              {description && <p className="section-desc">{description}</p>}
            </div>
          </div>
          {action && <div className="section-action">{action}</div>}
        </header>
      )}
      <div className="section-body">{children}</div>
      {footer && <div className="section-foot">{footer}</div>}
    </section>
  );
}
